// Saving the puzzle on the table and reading it back: the preview and puzzle file layouts, and
// the checks that keep a damaged or foreign file off the table.
#include "save/saved_puzzle.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/pixel_layout.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "puzzle/puzzle_table.h"
#include "res/puzzle_picture.h"
#include "save/block_file.h"
#include "save/group_record.h"
#include "save/played_time.h"

namespace {
using namespace saved_puzzle;

constexpr int kMaxPieces = 256;  // piece ids are 8 bits
constexpr int32_t kMaxHintLimit = 999;
// No position in a real game comes near this; it keeps every sum of a box far from overflow.
constexpr int32_t kMaxCoordinate = 1 << 20;
// The boxes of all pieces of a cut cover the picture about twice over (tabs overlap); four
// tables' worth is a generous cap on what a file may make us allocate in total.
constexpr int64_t kMaxTotalPixels = 4LL * kScreenWidth * kScreenHeight;

// The layout the library's pictures were converted to (5-6-5 without one).
const PixelLayout& LayoutOf(const PackLibrary* packs) {
  static constexpr PixelLayout kNone{};
  return packs ? packs->Layout() : kNone;
}

bool WithinTable(int32_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }

bool PlausibleBox(const Placement& p) {
  return WithinTable(p.x) && WithinTable(p.y) && WithinTable(p.offsetX) && WithinTable(p.offsetY) &&
         WithinTable(p.width) && WithinTable(p.height);
}

// A 16-byte name field holds a plain file name and its terminator.
bool PlainNameField(const char* field) { return strnlen(field, 16) < 16 && IsPlainName(field); }

void WriteName(BlockFile& f, const char (&name)[16]) { f.Write(name, 16); }

void WritePlacement(BlockFile& f, const Placement& p) {
  for (int32_t v : {p.x, p.y, p.offsetX, p.offsetY, p.width, p.height}) f.WriteInt32(v);
}

bool ReadPlacement(BlockFile& f, Placement& p) {
  return f.ReadInt32(p.x) && f.ReadInt32(p.y) && f.ReadInt32(p.offsetX) && f.ReadInt32(p.offsetY) &&
         f.ReadInt32(p.width) && f.ReadInt32(p.height);
}

// What the reader takes from a group beyond what the record reader checks: every member has its
// pixels and a place on or near the table, all share one turn, every id is one of the grid's and
// none is used twice in the puzzle, and the lead's size is its chain's length.
struct GroupCheck {
  int cells = 0;  // gridW x gridH: the ids run from 0 to cells - 1
  std::bitset<kMaxPieces> ids;
  int pieces = 0;
  int64_t pixels = 0;

  bool Accept(const GroupRecord& group) {
    if (group.empty() || !PlausibleBox(group[0].bounds)) return false;
    const PieceRecord& lead = group[0];
    for (const PieceRecord& s : group) {
      if (s.pixels.empty() || s.turn != lead.turn || s.id >= cells || ids.test(s.id)) return false;
      if (!PlausibleBox(Placement{s.x, s.y, s.offsetX, s.offsetY, s.width, s.height})) return false;
      ids.set(s.id);
      pixels += static_cast<int64_t>(s.pixels.size());
      if (++pieces > kMaxPieces || pixels > kMaxTotalPixels) return false;
    }
    return lead.groupSize == static_cast<int32_t>(group.size());
  }
};

// Reads `count` groups after checking the count; false on any refusal.
bool ReadGroups(BlockFile& f, std::vector<GroupRecord>& out, GroupCheck& check) {
  int32_t count = -1;
  if (!f.ReadInt32(count) || count < 0 || count > PuzzleTable::kMaxGroups) return false;
  for (int32_t i = 0; i < count; ++i) {
    GroupRecord group;
    if (!ReadGroupRecord(f, group) || !check.Accept(group)) return false;
    out.push_back(std::move(group));
  }
  return true;
}
}  // namespace

std::string SavedPuzzlePath(const std::string& directory, const char* name, const char* extension) {
  return directory + name + extension;
}

void WritePreviewFile(const uint16_t* thumbnail, BlockFile& f, const PixelLayout& layout) {
  // The stored rectangle is fixed; readers only look at its size.
  WritePlacement(f, Placement{kPreviewX, kPreviewY, 0, 0, kPreviewWidth, kPreviewHeight});
  std::vector<uint16_t> pixels(kPreviewPixels, 0);
  if (thumbnail) std::memcpy(pixels.data(), thumbnail, kPreviewPixels * sizeof(uint16_t));
  ToFileLayout(layout, pixels.data(), kPreviewPixels);
  std::vector<uint8_t> bytes(kPreviewPixels * 2);
  for (int i = 0; i < kPreviewPixels; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(pixels[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
  }
  f.Write(bytes.data(), bytes.size());
}

bool ReadPreviewFile(BlockFile& f, uint16_t* pixels, const PixelLayout& layout) {
  Placement rect;
  if (!ReadPlacement(f, rect) || rect.width != kPreviewWidth || rect.height != kPreviewHeight) return false;
  std::vector<uint8_t> bytes(kPreviewPixels * 2);
  if (!f.Read(bytes.data(), bytes.size())) return false;
  for (int i = 0; i < kPreviewPixels; ++i)
    pixels[i] = ReadLe16(bytes.data() + 2 * i);
  ToDisplayLayout(layout, pixels, kPreviewPixels);
  return true;
}

void WritePuzzleFile(const TableSnapshot& t, BlockFile& f) {
  WriteName(f, t.cutName);
  WriteName(f, t.cutPack);
  WriteName(f, t.puzzleName);
  WriteName(f, t.puzzlePack);
  f.WriteInt32(t.gridW);
  f.WriteInt32(t.gridH);
  f.WriteByte(t.rotationEnabled ? 1 : 0);
  f.WriteByte(t.joinEnabled ? 1 : 0);
  f.WriteInt32(t.fetchHintsUsed);
  f.WriteInt32(t.fetchHintLimit);
  f.WriteInt32(t.turnHintsUsed);
  f.WriteInt32(t.turnHintLimit);
  WritePlacement(f, t.trayRect);
  f.WriteInt32(static_cast<int32_t>(t.trayGroups.size()));
  for (const GroupRecord& g : t.trayGroups) WriteGroupRecord(f, g);
  f.WriteInt32(static_cast<int32_t>(t.looseGroups.size()));
  for (const GroupRecord& g : t.looseGroups) WriteGroupRecord(f, g);
}

void WritePuzzleFile(const PuzzleTable& table, BlockFile& f) { WritePuzzleFile(table.Snapshot(), f); }

struct LoadedPuzzle::Parts {
  TableSnapshot table;
  std::unique_ptr<PuzzlePicture> picture;
};

LoadedPuzzle::LoadedPuzzle() = default;
LoadedPuzzle::~LoadedPuzzle() = default;

LoadFailure LoadPuzzleFile(BlockFile& f, PackLibrary* packs, LoadedPuzzle& out) {
  out.parts.reset();
  auto p = std::make_unique<LoadedPuzzle::Parts>();
  TableSnapshot& t = p->table;
  auto readName = [&f](char (&field)[16]) { return f.Read(field, 16) && PlainNameField(field); };
  if (!readName(t.cutName) || !readName(t.cutPack) || !readName(t.puzzleName) || !readName(t.puzzlePack))
    return LoadFailure::Damaged;
  p->picture = std::make_unique<PuzzlePicture>(packs, t.puzzleName, t.puzzlePack);
  p->picture->Load();
  if (!p->picture->IsLoaded() || !p->picture->GetPalette()) return LoadFailure::PictureMissing;

  uint8_t rotation = 0, joining = 0;
  if (!f.ReadInt32(t.gridW) || !f.ReadInt32(t.gridH) || !f.ReadByte(rotation) || !f.ReadByte(joining))
    return LoadFailure::Damaged;
  t.rotationEnabled = rotation != 0;
  t.joinEnabled = joining != 0;
  for (int32_t* hint : {&t.fetchHintsUsed, &t.fetchHintLimit, &t.turnHintsUsed, &t.turnHintLimit}) {
    if (!f.ReadInt32(*hint)) return LoadFailure::Damaged;
  }
  const int32_t gridW = t.gridW, gridH = t.gridH;
  if (gridW < 1 || gridH < 1 || gridW > kMaxPieces || gridH > kMaxPieces || gridW * gridH > kMaxPieces)
    return LoadFailure::Damaged;
  if (t.fetchHintsUsed < 0 || t.turnHintsUsed < 0) return LoadFailure::Damaged;
  if (t.fetchHintLimit < 0 || t.fetchHintLimit > kMaxHintLimit || t.turnHintLimit < 0 || t.turnHintLimit > kMaxHintLimit)
    return LoadFailure::Damaged;

  if (!ReadPlacement(f, t.trayRect) || !PlausibleBox(t.trayRect) || t.trayRect.width <= 0 || t.trayRect.height <= 0)
    return LoadFailure::Damaged;
  GroupCheck check;
  check.cells = gridW * gridH;
  if (!ReadGroups(f, t.trayGroups, check) || !ReadGroups(f, t.looseGroups, check)) return LoadFailure::Damaged;
  if (f.Failed() || check.pieces != gridW * gridH) return LoadFailure::Damaged;
  out.parts = std::move(p);
  return LoadFailure::None;
}

bool PlaceLoadedPuzzle(LoadedPuzzle& loaded, PuzzleTable& table) {
  if (!loaded.parts) return false;
  std::unique_ptr<LoadedPuzzle::Parts> p = std::move(loaded.parts);
  p->table.playedMs = 0;
  return table.Restore(std::move(p->table), std::move(p->picture));
}

bool ReadPuzzleFile(PuzzleTable& table, BlockFile& f) {
  LoadedPuzzle loaded;
  return LoadPuzzleFile(f, table.Packs(), loaded) == LoadFailure::None && PlaceLoadedPuzzle(loaded, table);
}

const char* LoadFailureText(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::None: return "";
    case LoadFailure::Missing: return "the file is missing";
    case LoadFailure::PictureMissing: return "its picture is missing";
    case LoadFailure::PictureChanged: return "the picture has changed since";
    case LoadFailure::Damaged: break;
  }
  return "the file is damaged";
}

std::string FingerprintPath(const std::string& puzzlePath) {
  const size_t n = puzzlePath.size();
  if (n > 4 && puzzlePath.compare(n - 4, 4, ".prp") == 0) return puzzlePath.substr(0, n - 4) + ".prf";
  return puzzlePath + ".prf";
}

uint64_t PictureFingerprint(const Picture* picture, const PixelLayout& layout) {
  const uint16_t* palette = picture ? picture->GetPalette() : nullptr;
  const uint8_t* pixels = picture ? picture->GetPixels() : nullptr;
  if (!palette || !pixels) return 0;
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  const int w = picture->Width(), ht = picture->Height();
  add(static_cast<uint64_t>(static_cast<uint32_t>(w)) << 32 | static_cast<uint32_t>(ht));
  // The 5-6-5 colours without green's lowest bit, which a 5-5-5 display does not keep.
  uint16_t colours[256];
  std::memcpy(colours, palette, sizeof colours);
  ToFileLayout(layout, colours, 256);
  for (int i = 0; i < 256; i += 4) {
    uint64_t word = 0;
    for (int k = 0; k < 4; ++k) word |= static_cast<uint64_t>(colours[i + k] & ~0x0020u) << (16 * k);
    add(word);
  }
  // A word at a time: the resume slot takes it at every write.
  const size_t count = w > 0 && ht > 0 ? static_cast<size_t>(w) * static_cast<size_t>(ht) : 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    add(word);
  }
  uint64_t tail = 0;
  for (size_t k = 0; i + k < count; ++k) tail |= static_cast<uint64_t>(pixels[i + k]) << (8 * k);
  add(tail);
  return h == 0 ? 1 : h;
}

bool PrepareFingerprintFile(const std::string& puzzlePath, uint64_t fingerprint, ReplacedFile& out) {
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(fingerprint));
  return out.Open(FingerprintPath(puzzlePath)) && out.Write(text, static_cast<size_t>(n));
}

bool ReadFingerprintFile(const std::string& puzzlePath, uint64_t& fingerprint) {
  std::string text;
  if (!ReadWholeFile(FingerprintPath(puzzlePath), 32, text) || text.size() != 17 || text[16] != '\n') return false;
  uint64_t v = 0;
  for (int i = 0; i < 16; ++i) {
    const char c = text[static_cast<size_t>(i)];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    v = v << 4 | static_cast<uint64_t>(digit);
  }
  fingerprint = v;
  return true;
}

LoadFailure LoadSavedPuzzle(const std::string& path, PackLibrary* packs, LoadedPuzzle& out) {
  BlockFile stream(path, BlockFile::Mode::Read);
  if (stream.Failed()) return LoadFailure::Missing;
  LoadFailure failure = LoadPuzzleFile(stream, packs, out);
  stream.Close();
  uint64_t kept = 0;
  // 0 stands for no picture at all: nothing to compare.
  if (failure == LoadFailure::None && ReadFingerprintFile(path, kept) && kept != 0 &&
      kept != PictureFingerprint(out.parts->picture.get(), LayoutOf(packs))) {
    out.parts.reset();
    failure = LoadFailure::PictureChanged;
  }
  return failure;
}

namespace {
// The picture and pack names of the save at `path`; false when it cannot be read that far.
bool ReadSavedNames(const std::string& path, char (&picture)[16], char (&pack)[16]) {
  BlockFile f(path, BlockFile::Mode::Read);
  char names[4][16];
  for (auto& name : names)
    if (!f.Read(name, 16) || !PlainNameField(name)) return false;
  std::memcpy(picture, names[2], 16);
  std::memcpy(pack, names[3], 16);
  return true;
}

std::string TaggedName(const std::string& picture, const char* pack) {
  // Four hex digits from the pack's name (compared without case, as packs are), after the
  // picture's name cut to fit 15 characters.
  uint32_t h = 2166136261u;
  for (const char* c = pack; *c; ++c) h = (h ^ static_cast<uint8_t>(tolower(static_cast<unsigned char>(*c)))) * 16777619u;
  char tag[6];
  std::snprintf(tag, sizeof tag, "~%04x", (h ^ (h >> 16)) & 0xFFFFu);
  std::string name = picture.substr(0, 15 - 5);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name + tag;
}
}  // namespace

namespace {
// A save's files are listed by the text before their first dot, and a name starting with a dot
// is hidden: a picture whose name has a dot or a control character ("." or "v1.2") gets the name
// with those made '_' and a tag of its own, so that it lists and opens like any other.
bool SafeSaveName(const std::string& name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return c == '.' || static_cast<unsigned char>(c) < 32 || c == 127;
  });
}
}  // namespace

std::string SaveNameFor(const PuzzleTable& table, const std::string& directory) {
  const std::string plain(table.PuzzleName(), strnlen(table.PuzzleName(), 15));
  if (!SafeSaveName(plain)) {
    std::string safe = plain;
    for (char& c : safe)
      if (c == '.' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    // The tag comes from the whole name and pack, so "a.b" and "a_b" never share files.
    return TaggedName(safe, (plain + "/" + table.PuzzlePack()).c_str());
  }
  char picture[16], pack[16];
  if (!ReadSavedNames(SavedPuzzlePath(directory, plain.c_str(), ".prp"), picture, pack))
    // A large table's save of that name owns its preview: a tag of this pack's instead.
    return FileExists(SavedPuzzlePath(directory, plain.c_str(), ".prl")) ? TaggedName(plain, table.PuzzlePack()) : plain;
  if (std::strcmp(picture, table.PuzzleName()) == 0 && strcasecmp(pack, table.PuzzlePack()) == 0) return plain;
  return TaggedName(plain, table.PuzzlePack());
}

SaveResult SavePuzzle(const PuzzleTable& table, const uint16_t* thumbnail, const std::string& directory) {
  if (!table.HasPuzzle() || !PlainNameField(table.PuzzleName())) {
    SaveResult result;
    result.error = EINVAL;
    return result;
  }
  return SavePuzzleAs(table, thumbnail, directory, SaveNameFor(table, directory));
}

SaveResult SavePuzzleAs(const PuzzleTable& table, const uint16_t* thumbnail, const std::string& directory,
                        const std::string& name) {
  SaveResult result;
  if (!table.HasPuzzle() || !PlainNameField(table.PuzzleName()) || name.empty() || name.size() > 15 ||
      !IsPlainName(name.c_str())) {
    result.error = EINVAL;
    return result;
  }
  result.name = name;
  // Both files are written in full and synced before either replaces its old one; then the puzzle
  // file moves first and the preview last. The list shows previews, so between the two moves (a
  // crash there) a first save is not listed yet and a later one shows its old thumbnail over the
  // new state, never a listed save that fails to open. A failure on the way leaves both old
  // files, undoing a move already made, and no new file.
  // The fingerprint moves first: should the moves stop after it, the old puzzle file stays
  // beside the fingerprint of the picture now of its name, which refuses it only when that
  // picture is not the one it was cut from.
  const std::string puzzlePath = SavedPuzzlePath(directory, result.name.c_str(), ".prp");
  BlockFile puzzle(puzzlePath, BlockFile::Mode::Write);
  BlockFile preview(SavedPuzzlePath(directory, result.name.c_str(), ".prv"), BlockFile::Mode::Write);
  ReplacedFile fingerprint;
  const bool fingerprintWritten = PrepareFingerprintFile(puzzlePath, PictureFingerprint(table.Picture(), LayoutOf(table.Packs())), fingerprint);
  WritePuzzleFile(table, puzzle);
  WritePreviewFile(thumbnail, preview, LayoutOf(table.Packs()));
  const bool puzzleWritten = puzzle.Finish();
  const bool previewWritten = preview.Finish();  // also after a failed puzzle file: it is deleted
  result.ok = fingerprintWritten && puzzleWritten && previewWritten &&
              CommitTogether({&fingerprint, puzzle.Output(), preview.Output()});
  puzzle.Committed();
  preview.Committed();
  if (!result.ok) {
    result.error = puzzle.Error() ? puzzle.Error() : preview.Error() ? preview.Error() : fingerprint.Error();
    puzzle.Abandon();
    preview.Abandon();
    fingerprint.Abandon();
    return result;
  }
  // The time played is a comfort: a side file that fails to write costs the time, not the save.
  WritePlayedTime(SavedPuzzlePath(directory, result.name.c_str(), ".prt"), table.PlayedMs());
  return result;
}

bool OpenSavedPuzzle(PuzzleTable& table, const std::string& directory, const char* name) {
  LoadedPuzzle loaded;
  if (LoadSavedPuzzle(SavedPuzzlePath(directory, name, ".prp"), table.Packs(), loaded) != LoadFailure::None ||
      !PlaceLoadedPuzzle(loaded, table))
    return false;
  table.SetPlayedMs(ReadPlayedTime(SavedPuzzlePath(directory, name, ".prt")));
  return true;
}
