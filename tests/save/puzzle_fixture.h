// A small puzzle built in the test (a TGA picture beside the "executable", four pieces in three
// groups, one of them in the tray), a full text dump of what a saved puzzle holds, and the raw
// stream data of block files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "piece_maker.h"
#include "table_edit.h"
#include "puzzle/piece.h"
#include "puzzle/seams.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"
#include "save/block_file.h"
#include "save_test_util.h"

namespace savetest {

// An uncompressed 24-bit TGA, top row first, with a few colours.
inline void WriteTga(const std::string& path, int w, int h) {
  std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b.push_back(static_cast<uint8_t>(w));
  b.push_back(static_cast<uint8_t>(w >> 8));
  b.push_back(static_cast<uint8_t>(h));
  b.push_back(static_cast<uint8_t>(h >> 8));
  b.push_back(24);
  b.push_back(0x20);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      b.push_back(static_cast<uint8_t>(40 + x * 5));
      b.push_back(static_cast<uint8_t>(60 + y * 7));
      b.push_back(static_cast<uint8_t>((x + y) % 2 ? 200 : 90));
    }
  WriteBytes(path, b);
}

struct PieceDef {
  uint8_t id;
  int x, y, w, h;
  uint8_t turn;
};

// `noisy` fills the pixels with values that do not compress.
inline std::unique_ptr<Piece> MakePiece(const PieceDef& d, bool noisy) {
  test_support::PieceToMake spec;
  spec.id = d.id;
  spec.x = d.x;
  spec.y = d.y;
  spec.w = d.w;
  spec.h = d.h;
  spec.offsetX = 1;
  spec.offsetY = -2;
  spec.turn = d.turn;
  spec.refX = d.w / 2;
  spec.refY = -3;
  for (int k = 0; k < 4; ++k)
    spec.sides[static_cast<size_t>(k)] = SideLink{static_cast<uint8_t>((d.id + k + 1) % 4), static_cast<int8_t>(k * 5 - 7),
                             static_cast<int8_t>(9 - k), static_cast<uint8_t>(0xA0 + k + d.id)};
  const std::vector<uint8_t> noise = noisy ? NoiseBytes(static_cast<size_t>(d.w) * d.h, d.id + 1) : std::vector<uint8_t>();
  return test_support::MakePiece(spec, [&](size_t i) { return noisy ? noise[i] : static_cast<uint8_t>(i % 7 == 0 ? 1 : 2 + d.id); });
}

// The picture "pic" must lie in the game object's folder. Pieces of `side` x `side` pixels.
inline void BuildPuzzle(PuzzleApp& app, int side = 12, bool noisy = false) {
  TableSnapshot t;
  std::snprintf(t.cutName, 16, "%s", "8x6");
  std::snprintf(t.cutPack, 16, "%s", "pint");
  std::snprintf(t.puzzleName, 16, "%s", "pic");
  std::snprintf(t.puzzlePack, 16, "%s", "framtga");
  t.gridW = 2;
  t.gridH = 2;
  t.rotationEnabled = false;
  t.joinEnabled = true;
  t.fetchHintsUsed = 3;
  t.fetchHintLimit = 7;
  t.turnHintsUsed = 1;
  t.turnHintLimit = 5;
  t.trayRect = Placement{150, 130, 4, 5, 420, 300};
  // The tray holds piece 3; the active group joins 0 and 1, turned once; piece 2 lies loose.
  t.trayGroups.push_back(RecordOfGroup(*MakePiece({3, 200, 150, side, side, 0}, noisy)));
  std::unique_ptr<Piece> a = MakePiece({0, 50, 60, side, side, 1}, noisy);
  a->Append(MakePiece({1, 50 + side, 60, side, side, 1}, noisy));
  a->motionState = MotionMove;
  a->targetX = 77;
  a->targetY = -8;
  a->bounds = Placement{50, 60, 1, -2, 2 * side, side};
  t.looseGroups.push_back(RecordOfGroup(*a));
  t.looseGroups.push_back(RecordOfGroup(*MakePiece({2, 700, 500, side, side, 2}, noisy)));
  auto picture = std::make_unique<PuzzlePicture>(&app.packs(), "pic", "framtga");
  picture->Load();
  // As the game keeps a table: the seams of the joined pair are sealed as it is put down.
  ASSERT_TRUE(app.table().Restore(std::move(t), std::move(picture)));
}

// The tray's body at another x, as the player would leave it.
inline void MoveTrayTo(PuzzleTable& table, int x) {
  Placement r = table.Tray().Rect();
  r.x = x;
  table.PlaceTray(r);
}

// The same table under another picture name or pack (nullptr keeps it), its picture "pic" of
// "framtga" loaded again.
inline void Rename(PuzzleTable& table, const char* name, const char* pack) {
  ASSERT_TRUE(test_support::EditTable(table, [&](TableSnapshot& t) {
    if (name) std::snprintf(t.puzzleName, 16, "%s", name);
    if (pack) std::snprintf(t.puzzlePack, 16, "%s", pack);
  }));
}

inline uint32_t Checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

inline void DumpGroup(const Piece& lead, std::string& out) {
  char line[320];
  for (const Piece* m = &lead; m; m = m->next.get()) {
    const PieceShape* s = m->shape.get();
    if (!s) {
      out += "  <no shape>\n";
      continue;
    }
    std::snprintf(line, sizeof line,
                  "  id %u box %d,%d,%d,%d,%dx%d turn %u ref %d,%d px %08x motion %x %d,%d size %d "
                  "bounds %d,%d,%d,%d,%dx%d sides",
                  s->id, s->x, s->y, s->offsetX, s->offsetY, s->width, s->height, s->turn, s->refX, s->refY,
                  Checksum(s->pixels, s->PixelCount()), m->motionState, m->targetX, m->targetY, m->groupSize,
                  m->bounds.x, m->bounds.y, m->bounds.offsetX, m->bounds.offsetY, m->bounds.width, m->bounds.height);
    out += line;
    for (const SideLink& l : s->sides) {
      std::snprintf(line, sizeof line, " %u/%d/%d/%u", l.neighbour, l.dx, l.dy, l.spare);
      out += line;
    }
    out += '\n';
  }
}

// Everything a saved puzzle carries, as text, so that a difference shows where it is.
inline std::string Dump(const PuzzleApp& app) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line,
                "present %d names %s %s %s %s grid %dx%d rot %d join %d hints %d/%d %d/%d picture %s\n",
                app.table().HasPuzzle(), app.table().Settings().cutName, app.table().Settings().cutPack, app.table().PuzzleName(), app.table().PuzzlePack(), app.table().GridW(), app.table().GridH(),
                app.table().Settings().rotationEnabled, app.table().Settings().joinEnabled, app.table().Settings().fetchHintsUsed, app.table().Settings().fetchHintLimit, app.table().Settings().turnHintsUsed,
                app.table().Settings().turnHintLimit, app.table().Picture() && app.table().Picture()->IsLoaded() ? "loaded" : "none");
  out += line;
  const Placement& r = app.table().Tray().Rect();
  std::snprintf(line, sizeof line, "tray %d,%d,%d,%d,%dx%d count %d\n", r.x, r.y, r.offsetX, r.offsetY, r.width,
                r.height, app.table().Tray().Count());
  out += line;
  for (int i = 0; i < app.table().Tray().Count(); ++i) {
    out += " tray group\n";
    DumpGroup(*app.table().Tray().Group(i), out);
  }
  std::snprintf(line, sizeof line, "loose %d\n", app.table().LooseCount());
  out += line;
  for (int i = 0; i < app.table().LooseCount(); ++i) {
    out += " loose group\n";
    DumpGroup(*app.table().Loose(i), out);
  }
  return out;
}

// True when nothing of a puzzle is on the table.
inline bool TableEmpty(const PuzzleApp& app) {
  return !app.table().HasPuzzle() && app.table().Picture() == nullptr && app.table().LooseCount() == 0 && app.table().Tray().Count() == 0;
}

// The bytes a block file carries (padding of the last block included); empty when it is damaged.
inline std::vector<uint8_t> StreamData(const std::string& path) {
  std::vector<uint8_t> file = ReadBytes(path), data;
  size_t at = 0;
  BlockCodec codec;
  while (at + 8 <= file.size()) {
    uint32_t len = Word(file, at + 4);
    if (at + 8 + len > file.size()) return {};
    std::vector<uint8_t> block(BlockFile::kBlockSize);
    if (len == BlockFile::kBlockSize) {
      std::copy(file.begin() + at + 8, file.begin() + at + 8 + len, block.begin());
    } else if (codec.DecompressBlock(file.data() + at + 8, len, block.data(), BlockFile::kBlockSize) != BlockFile::kBlockSize) {
      return {};
    }
    data.insert(data.end(), block.begin(), block.end());
    at += 8 + len;
  }
  return data;
}

inline bool WriteStreamData(const std::string& path, const std::vector<uint8_t>& data) {
  BlockFile f(path, BlockFile::Mode::Write);
  f.Write(data.data(), data.size());
  return f.Close();
}

inline void PutInt(std::vector<uint8_t>& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

}  // namespace savetest
