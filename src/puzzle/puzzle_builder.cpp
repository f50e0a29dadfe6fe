// Making a new puzzle: the picture, the stored cut read piece by piece, the picture stamped through
// the pieces' masks, then the shuffle and the scattering into the tray. The random draws keep their
// exact number and order, so a seed always deals the same puzzle.
#include <cstring>
#include <memory>
#include <new>

#include "puzzle/puzzle_table.h"
#include "gfx/blit.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/random.h"
#include "puzzle/piece.h"
#include "puzzle/seams.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

namespace {
constexpr uint8_t kMaskInside = 0xFF;
constexpr uint8_t kMaskOutline = 0xA0;
constexpr int kMaxPieces = 255;
constexpr size_t kSetHeader = 12;
constexpr size_t kSetRecord = 12;
// No blob of a usable piece comes near this: its sides fit in a signed byte.
constexpr uint32_t kMaxBlob = static_cast<uint32_t>(PieceShape::kHeaderSize) + 256u * 256u;

// Copies at most 15 characters; `from` may be `to` itself.
void CopyName(char (&to)[16], const char* from) {
  char copy[16] = {};
  for (size_t i = 0; from && i < 15 && from[i]; ++i) copy[i] = from[i];
  std::memcpy(to, copy, sizeof to);
}

}  // namespace

// Makes every piece's mask into palette indices of the picture; false when a box leaves it.
bool PuzzleTable::StampPieces() {
  const ::Picture* picture = picture_.get();
  const uint8_t* source = picture ? picture->GetPixels() : nullptr;
  if (!source || !picture->GetPalette()) return false;
  const int pictureW = picture->Width();
  const int pictureH = picture->Height();
  for (const auto& g : loose_) {
    const PieceShape& s = *g->shape;
    if (s.x < 0 || s.y < 0 || s.x > pictureW - s.width || s.y > pictureH - s.height) return false;
  }
  for (auto& g : loose_) {
    PieceShape& s = *g->shape;
    for (int r = 0; r < s.height; ++r) {
      uint8_t* mask = s.pixels + static_cast<size_t>(r) * s.width;
      const uint8_t* row = source + static_cast<size_t>(s.y + r) * pictureW + s.x;
      for (int c = 0; c < s.width; ++c) {
        const uint8_t m = mask[c];
        mask[c] = m == kMaskInside ? row[c] : m == kMaskOutline ? 1 : 0;
      }
    }
  }
  return true;
}

// The ids must be the grid's cells: the fetch looks for no other id, and a saved puzzle with
// another could not be opened again. Id 0 leads a finished puzzle onto the picture's place, so
// its box is the picture's corner.
bool PuzzleTable::PiecesFitGrid() const {
  for (const auto& g : loose_) {
    const PieceShape& s = *g->shape;
    if (s.id >= gridW_ * gridH_ || (s.id == 0 && (s.x != 0 || s.y != 0))) return false;
  }
  return true;
}

void PuzzleTable::AbandonPuzzle(bool entryHeld) {
  DestroyGroups();
  if (entryHeld) {
    if (PackLibrary* library = packs_) {
      if (Pack* pack = library->GetPack(settings_.cutPack)) pack->ReleaseEntry(settings_.cutName);
    }
  }
  picture_.reset();
  gridW_ = 0;
  gridH_ = 0;
  present_ = false;
}

bool PuzzleTable::BuildPuzzle(const char* cut, const char* cutPackName, const char* name, const char* pack) {
  // A caller that did not discard the old puzzle must not leak it.
  DestroyGroups();
  picture_.reset();
  present_ = false;
  char cutCopy[16];
  char cutPackCopy[16];
  CopyName(cutCopy, cut);
  CopyName(cutPackCopy, cutPackName);
  CopyName(puzzleName_, name);
  CopyName(puzzlePack_, pack);
  solvedReported_ = false;

  picture_.reset(new (std::nothrow) PuzzlePicture(packs_, puzzleName_, puzzlePack_));
  if (picture_) picture_->Load();
  const bool entryHeld = LoadPieceSet(cutCopy, cutPackCopy);
  settings_.fetchHintsUsed = 0;
  settings_.turnHintsUsed = 0;
  if (!entryHeld || !PiecesFitGrid() || !StampPieces()) {
    AbandonPuzzle(entryHeld);
    return false;
  }
  PlacePieces();
  finishedTicks_ = 0;
  playedMs_ = 0;
  present_ = true;
  ScatterPieces();
  ChangedAll();
  return true;
}

bool PuzzleTable::LoadPieceSet(const char* cut, const char* cutPackName) {
  CopyName(settings_.cutName, cut);
  CopyName(settings_.cutPack, cutPackName);
  gridW_ = 0;
  gridH_ = 0;
  loose_.clear();
  ChangedAll();

  PackLibrary* library = packs_;
  Pack* pack = library ? library->GetPack(settings_.cutPack) : nullptr;
  if (!pack || !IsPlainName(settings_.cutName)) return false;
  uint32_t tag = 0;
  uint32_t size = 0;
  const uint8_t* data = pack->GetEntry(settings_.cutName, tag, &size);
  if (!data) return false;
  // From here on the entry is held: a failure below still owes the pack its use.
  const uint32_t count = size >= kSetHeader ? ReadLe32(data) : 0;
  const int32_t w = size >= kSetHeader ? static_cast<int32_t>(ReadLe32(data + 4)) : 0;
  const int32_t h = size >= kSetHeader ? static_cast<int32_t>(ReadLe32(data + 8)) : 0;
  // A puzzle is solved only when one group holds gridW x gridH pieces: that must be the count.
  if (count < 1 || count > kMaxPieces || size < kSetHeader + kSetRecord * count || w <= 0 || h <= 0 ||
      static_cast<int64_t>(w) * h != count) {
    pack->ReleaseEntry(settings_.cutName);
    return false;
  }
  const int n = static_cast<int>(count);
  gridW_ = w;
  gridH_ = h;

  uint8_t perm[256];
  for (int i = 0; i < n; ++i) perm[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < n; ++i) {
    random_.Next();  // drawn and thrown away, as the deal has always done
    const int j = random_.Next() % n;
    std::swap(perm[i], perm[j]);
  }

  GroupList slots(static_cast<size_t>(n));
  bool seen[256] = {};
  bool ok = true;
  for (int i = 0; i < n && ok; ++i) {
    const uint8_t* record = data + kSetHeader + kSetRecord * static_cast<size_t>(i);
    const uint32_t offset = ReadLe32(record);
    const uint32_t blobSize = ReadLe32(record + 4);
    const uint32_t storedSize = ReadLe32(record + 8);
    ok = blobSize >= PieceShape::kHeaderSize && blobSize <= kMaxBlob && storedSize > 0 && storedSize <= kMaxBlob;
    // The sizes are the file's word: the block must be there before its room is taken.
    ok = ok && pack->BlockFits(offset, blobSize, storedSize);
    std::unique_ptr<uint8_t[]> blob;
    if (ok) blob.reset(new (std::nothrow) uint8_t[blobSize]);
    ok = ok && blob && pack->ReadBlock(offset, blob.get(), blobSize, storedSize) == blobSize;
    auto piece = ok ? std::unique_ptr<Piece>(new (std::nothrow) Piece) : nullptr;
    auto shape = ok ? std::unique_ptr<PieceShape>(new (std::nothrow) PieceShape) : nullptr;
    ok = ok && piece && shape && TakeShapeBlob(std::move(blob), blobSize, *shape);
    ok = ok && !seen[shape->id];
    if (!ok) break;
    seen[shape->id] = true;
    piece->groupSize = 1;
    piece->bounds = Placement{shape->x, shape->y, shape->offsetX, shape->offsetY, shape->width, shape->height};
    piece->shape = std::move(shape);
    slots[perm[i]] = std::move(piece);
  }
  // Until every piece is there the slots are not a puzzle.
  if (!ok) {
    pack->ReleaseEntry(settings_.cutName);
    return false;
  }
  loose_ = std::move(slots);
  return true;
}

void PuzzleTable::ScatterPieces() {
  if (!present_ || loose_.empty()) return;
  const int n = LooseCount();
  const Placement& t = tray_.Rect();
  const int64_t w = t.width - 40;
  const int64_t h = t.height - 40;
  tray_.DestroyGroups();
  GroupList dealt(static_cast<size_t>(n - 1));
  for (int i = n - 1; i >= 1; --i) {
    std::unique_ptr<Piece>& piece = loose_[static_cast<size_t>(i)];
    const int r = random_.Next() % 4;
    if (settings_.rotationEnabled && r > 0) {
      for (int k = 0; k < r; ++k) piece->Turn(100, 100);
    }
    PieceShape& s = *piece->shape;
    const int64_t a = random_.Next();
    s.x = static_cast<int32_t>(a * w / 32768 + t.x - s.refX);
    const int64_t b = random_.Next();
    s.y = static_cast<int32_t>(b * h / 32768 + t.y - s.refY);
    piece->bounds.x = s.x;
    piece->bounds.y = s.y;
    dealt[static_cast<size_t>(i - 1)] = std::move(piece);
  }
  for (auto& g : dealt) tray_.Append(g);
  loose_.resize(1);
  Piece& first = *loose_[0];
  PieceShape& s = *first.shape;
  const int a = random_.Next();
  s.x = a * 500 / 32768 - s.refX + 100;
  const int b = random_.Next();
  s.y = b * 400 / 32768 - s.refY + 100;
  first.bounds.x = s.x;
  first.bounds.y = s.y;
  ChangedAll();
}
