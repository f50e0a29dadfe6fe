// The large table's saved puzzle: encoding the state, reading it back with every field checked,
// and writing it beside its preview and fingerprint as one commit.
#include "save/felt_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "pack/pack.h"
#include "pack/pack_digests.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "puzzle/cut_generator.h"
#include "res/full_colour_picture.h"
#include "save/block_file.h"

namespace {
using namespace felt_save;

// The closing carriage return and line feed make a copy whose line ends were converted fail the
// first comparison in DecodeFeltState.
constexpr char kMagic[8] = {'T', 's', 'F', 'e', 'l', 't', '\r', '\n'};
constexpr int32_t kMaxHintLimit = 999;
constexpr int32_t kMaxHintsUsed = 1 << 20;
constexpr int32_t kMaxScale = 1 << 20;  // 1024 x the felt pixel: far beyond any zoom
// No state comes near this; the reader takes no more from a file.
constexpr size_t kMaxFileBytes = 1 << 20;

// Appends to the caller's vector, which must outlive the writer. Numbers go out low byte first
// whatever the machine's byte order, the form Reader takes back.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    StoreLe32(b, v);
    out_.insert(out_.end(), b, b + 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Name(const std::string& s) {
    // The length takes one byte and no terminator follows the text. When a name is cut, s[n] is
    // the first byte dropped, and n steps back while that is a continuation byte. A three-byte
    // character with its last byte past the limit moves n back two, so it is dropped whole.
    size_t n = std::min<size_t>(s.size(), kMaxNameBytes);
    while (n > 0 && n < s.size() && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;  // not inside a character
    U8(static_cast<uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void Box(const felt::Box& b) {
    for (int32_t v : {b.x, b.y, b.w, b.h}) I32(v);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Every read checks what is left; the first short read fails the rest.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
  bool Take(size_t n, const uint8_t*& at) {
    // The request is compared with what remains before p_ moves, so the pointer cannot pass the
    // end. Once failed_ is set, even a read of zero bytes is refused.
    if (failed_ || static_cast<size_t>(end_ - p_) < n) return Fail();
    at = p_;
    p_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    const uint8_t* at;
    if (!Take(1, at)) return false;
    v = *at;
    return true;
  }
  bool Bool(bool& v) {
    uint8_t b = 0;
    if (!U8(b) || b > 1) return Fail();
    v = b != 0;
    return true;
  }
  bool U16(uint16_t& v) {
    const uint8_t* at;
    if (!Take(2, at)) return false;
    v = ReadLe16(at);
    return true;
  }
  bool U32(uint32_t& v) {
    const uint8_t* at;
    if (!Take(4, at)) return false;
    v = ReadLe32(at);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool U64(uint64_t& v) {
    uint32_t lo = 0, hi = 0;
    if (!U32(lo) || !U32(hi)) return false;
    v = static_cast<uint64_t>(hi) << 32 | lo;
    return true;
  }
  bool Coordinate(int32_t& v) { return I32(v) && (v >= -kMaxCoordinate && v <= kMaxCoordinate ? true : Fail()); }
  // On a refusal v already holds the refused value, so the caller must drop what it was filling.
  bool Between(int32_t& v, int32_t lo, int32_t hi) { return I32(v) && (v >= lo && v <= hi ? true : Fail()); }
  bool Box(felt::Box& b, bool needsArea) {
    if (!Coordinate(b.x) || !Coordinate(b.y) || !Between(b.w, 0, kMaxCoordinate) || !Between(b.h, 0, kMaxCoordinate))
      return false;
    return !needsArea || (b.w > 0 && b.h > 0) ? true : Fail();
  }
  bool Name(std::string& s) {
    uint8_t n = 0;
    const uint8_t* at;
    // A length of 0 passes and gives an empty string: a tray may go unnamed, while PlainName
    // refuses it for the picture and pack.
    if (!U8(n) || n > kMaxNameBytes || !Take(n, at)) return Fail();
    s.assign(reinterpret_cast<const char*>(at), n);
    return true;
  }
  bool AtEnd() const { return !failed_ && p_ == end_; }
  bool Fail() {
    failed_ = true;
    return false;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  bool failed_ = false;
};

// Well-formed UTF-8 without control characters: what a tray's label can draw.
bool DrawableText(const std::string& s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const uint8_t* end = p + s.size();
  while (p < end) {
    const uint8_t c = *p;
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++p;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // 0xC0 and 0xC1 could only begin overlong forms; leaving them out is why the later test
      // needs no case for two-byte characters.
      extra = 1, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The character needs extra + 1 bytes: with extra at 2, two bytes left are too few. The loop
    // below relies on this when it reads p[extra].
    if (end - p <= extra) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
      cp = cp << 6 | (p[k] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    p += extra + 1;
  }
  return true;
}

// A picture's entry and pack; a save's name is one of at most 15 bytes.
bool PlainName(const std::string& s, size_t most = kMaxNameBytes) {
  // IsPlainName gets a C string and would judge just the part before a zero byte, so a zero inside
  // the name is refused first.
  return !s.empty() && s.size() <= most && s.find('\0') == std::string::npos && IsPlainName(s.c_str());
}

// The grid the cut of that picture and count is made on: so the saved grid is the one the cut
// made again will have, and every member index is one of its pieces.
bool GridOfCut(const felt::State& s) {
  if (s.pictureW < 1 || s.pictureH < 1 || s.pictureW > cutgen::kMaxSide || s.pictureH > cutgen::kMaxSide) return false;
  if (s.pieceCount < cutgen::kMinPieces || s.pieceCount > cutgen::kMaxPieces) return false;
  // Each side is held to 4096 before the multiplication, so the product is at most 16,777,216 and
  // cannot overflow.
  if (s.cols < 1 || s.rows < 1 || s.cols > kMaxPieces || s.rows > kMaxPieces || s.cols * s.rows > kMaxPieces) return false;
  int cols = 0, rows = 0;
  return cutgen::ChooseCutGrid(s.pictureW, s.pictureH, s.pieceCount, cols, rows) && cols == s.cols && rows == s.rows;
}

// Takes the fields in exactly the order EncodeFeltState writes them, so a change to one needs the
// same change in the other. Counts are checked before anything is sized by them. A false return
// leaves s partly filled.
bool ReadBody(Reader& r, uint32_t version, felt::State& s) {
  if (!r.Name(s.pictureName) || !r.Name(s.picturePack) || !PlainName(s.pictureName) || !PlainName(s.picturePack))
    return false;
  if (!r.I32(s.pictureW) || !r.I32(s.pictureH) || !r.I32(s.pieceCount) || !r.U64(s.cutSeed) || !r.I32(s.cols) ||
      !r.I32(s.rows) || !GridOfCut(s))
    return false;
  if (!r.Box(s.felt, true) || !r.Coordinate(s.place.x) || !r.Coordinate(s.place.y)) return false;
  felt::Options& o = s.options;
  if (!r.Bool(o.rotationEnabled) || !r.Bool(o.joinEnabled) || !r.Between(o.turnHintLimit, 0, kMaxHintLimit) ||
      !r.Between(o.fetchHintLimit, 0, kMaxHintLimit) || !r.Between(o.turnHintsUsed, 0, kMaxHintsUsed) ||
      !r.Between(o.fetchHintsUsed, 0, kMaxHintsUsed))
    return false;

  // The trays first, so that every group's tray is checked as it is read.
  uint8_t trays = 0;
  if (!r.U8(trays) || trays > felt::kMaxTrays) return false;
  s.trays.resize(trays);
  for (felt::Tray& t : s.trays)
    if (!r.Box(t.box, true) || !r.Name(t.name) || !DrawableText(t.name) || !r.Bool(t.edgesOnly) ||
        !r.Between(t.scroll, 0, kMaxPieces))
      return false;

  // Every piece of the cut in exactly one group, each group's members ascending.
  const int32_t pieces = s.cols * s.rows;
  uint32_t groups = 0;
  // A group holds at least one piece, so there cannot be more groups than pieces; this also bounds
  // the resize below.
  if (!r.U32(groups) || groups < 1 || groups > static_cast<uint32_t>(pieces)) return false;
  std::vector<uint8_t> seen(static_cast<size_t>(pieces), 0);
  int32_t placed = 0;
  s.groups.resize(groups);
  for (felt::Group& g : s.groups) {
    uint16_t members = 0;
    // Members are counted against the pieces not yet placed: with 12 pieces and 9 placed, a group
    // of 4 is refused here. The tray's upper limit is the last index, so 3 trays allow up to 2.
    if (!r.Coordinate(g.origin.x) || !r.Coordinate(g.origin.y) || !r.U8(g.turn) || g.turn >= felt::kTurns ||
        !r.Between(g.tray, felt::kNoTray, static_cast<int32_t>(trays) - 1) || !r.U16(members) || members < 1 ||
        members > pieces - placed)
      return false;
    const uint8_t* at;
    if (!r.Take(static_cast<size_t>(members) * 2, at)) return false;
    g.pieces.resize(members);
    int32_t last = -1;
    for (uint16_t k = 0; k < members; ++k) {
      const int32_t id = ReadLe16(at + 2 * k);
      // The range is tested before id serves as an index. id <= last refuses a repeat or a step
      // down inside the group, as in 3, 7, 7; seen refuses a piece that another group already has.
      if (id <= last || id >= pieces || seen[static_cast<size_t>(id)]) return false;
      seen[static_cast<size_t>(id)] = 1;
      g.pieces[k] = last = id;
    }
    placed += members;
  }
  // No id was taken twice, so a full count means that none is missing.
  if (placed != pieces) return false;

  if (!r.Bool(s.preview.shown) || !r.Box(s.preview.box, false) || !r.Between(s.preview.magnify, 1, kMaxScale))
    return false;
  // A version 1 body has no such fields: nothing is read, and the centre stays as a new
  // felt::State has it.
  if (version >= 2 && (!r.Between(s.preview.centre.x, 0, 1024) || !r.Between(s.preview.centre.y, 0, 1024)))
    return false;
  if (!r.Coordinate(s.view.centreX) || !r.Coordinate(s.view.centreY) || !r.Between(s.view.scale, 1, kMaxScale))
    return false;
  return r.Bool(s.pictureShown) && r.U64(s.playedMs);
}

// "NAME" + extension in `directory`.
std::string PathOf(const std::string& directory, const std::string& name, const char* extension) {
  return directory + name + extension;
}

// The picture and pack a large save names; false when it cannot be read that far.
bool ReadSavedNames(const std::string& path, std::string& picture, std::string& pack) {
  std::string bytes;
  if (!ReadWholeFile(path, kMaxFileBytes, bytes) || bytes.size() < kHeaderBytes) return false;
  Reader r(reinterpret_cast<const uint8_t*>(bytes.data()) + kHeaderBytes, bytes.size() - kHeaderBytes);
  return r.Name(picture) && r.Name(pack);
}

// Builds a name of at most 15 bytes: up to ten of the picture's, a tilde and four hex digits. The
// digits are a 32-bit FNV-1a hash of the key in lower case, its halves folded together by XOR, so
// keys that differ just in case give the same tag.
std::string Tagged(const std::string& picture, const std::string& key) {
  uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<uint8_t>(tolower(static_cast<unsigned char>(c)))) * 16777619u;
  char tag[6];
  std::snprintf(tag, sizeof tag, "~%04x", (h ^ (h >> 16)) & 0xFFFFu);
  // Leaves room for the tag's five bytes. "Mountains at dawn" is cut to ten bytes, loses the space
  // at the end, and comes to 14 with the tag.
  std::string name = picture.substr(0, 15 - 5);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name + tag;
}
}  // namespace

// Builds the file front to back: a header with a blank length, the body, then the length filled in
// and the digest added. It does not judge the state; EncodeReadable does that by reading the
// result back.
std::vector<uint8_t> EncodeFeltState(const felt::State& s) {
  std::vector<uint8_t> out;
  size_t members = 0;
  for (const felt::Group& g : s.groups) members += g.pieces.size();
  // An estimate that spares the vector regrowing, not a limit. A group's fixed part is 4 + 4 bytes
  // for the origin, 1 for the turn, 4 for the tray and 2 for the member count, 15 in all.
  out.reserve(kHeaderBytes + 256 + s.trays.size() * 96 + s.groups.size() * 15 + members * 2 + kDigestBytes);
  out.resize(sizeof kMagic);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Writer w(out);
  w.U32(kVersion);
  w.U32(0);  // the body's length, once known
  w.Name(s.pictureName);
  w.Name(s.picturePack);
  for (int32_t v : {s.pictureW, s.pictureH, s.pieceCount}) w.I32(v);
  w.U64(s.cutSeed);
  w.I32(s.cols);
  w.I32(s.rows);
  w.Box(s.felt);
  w.I32(s.place.x);
  w.I32(s.place.y);
  const felt::Options& o = s.options;
  w.U8(o.rotationEnabled);
  w.U8(o.joinEnabled);
  for (int32_t v : {o.turnHintLimit, o.fetchHintLimit, o.turnHintsUsed, o.fetchHintsUsed}) w.I32(v);
  // Clamped because 256 trays would otherwise wrap to a count of 0.
  w.U8(static_cast<uint8_t>(std::min<size_t>(s.trays.size(), 255)));
  for (const felt::Tray& t : s.trays) {
    w.Box(t.box);
    w.Name(t.name);
    w.U8(t.edgesOnly);
    w.I32(t.scroll);
  }
  w.U32(static_cast<uint32_t>(s.groups.size()));
  for (const felt::Group& g : s.groups) {
    w.I32(g.origin.x);
    w.I32(g.origin.y);
    w.U8(g.turn);
    w.I32(g.tray);
    w.U16(static_cast<uint16_t>(g.pieces.size()));
    for (int32_t id : g.pieces) w.U16(static_cast<uint16_t>(id));
  }
  w.U8(s.preview.shown);
  w.Box(s.preview.box);
  w.I32(s.preview.magnify);
  w.I32(s.preview.centre.x);
  w.I32(s.preview.centre.y);
  w.I32(s.view.centreX);
  w.I32(s.view.centreY);
  w.I32(s.view.scale);
  w.U8(s.pictureShown);
  w.U64(s.playedMs);
  // Offset 12 follows the 8-byte magic and the 4-byte version. The length leaves out header and
  // digest, and must be in place before the digest is taken, since the digest covers it.
  StoreLe32(out.data() + 12, static_cast<uint32_t>(out.size() - kHeaderBytes));
  w.U64(pack_digests::Digest(std::span<const uint8_t>(out.data(), out.size())));
  return out;
}

LoadFailure DecodeFeltState(const uint8_t* data, size_t length, felt::State& out) {
  // The length is tested first: from 24 bytes up, the header can be read and the subtraction below
  // cannot wrap.
  if (!data || length < kHeaderBytes + kDigestBytes || std::memcmp(data, kMagic, 8) != 0) return LoadFailure::Damaged;
  const uint32_t version = ReadLe32(data + 8);
  if (version != kVersion && version != kFirstVersion) return LoadFailure::Damaged;
  const size_t body = ReadLe32(data + 12);
  // An exact match refuses both a short file and one with bytes left over: a body of 100 needs a
  // file of 124.
  if (body != length - kHeaderBytes - kDigestBytes) return LoadFailure::Damaged;
  const size_t signedBytes = kHeaderBytes + body;
  const uint64_t stored = static_cast<uint64_t>(ReadLe32(data + signedBytes + 4)) << 32 | ReadLe32(data + signedBytes);
  // The digest speaks for the bytes, not for the sense of their values, so ReadBody still has its
  // own checks to make.
  if (stored != pack_digests::Digest(std::span<const uint8_t>(data, signedBytes))) return LoadFailure::Damaged;
  felt::State s;
  Reader r(data + kHeaderBytes, body);
  if (!ReadBody(r, version, s) || !r.AtEnd()) return LoadFailure::Damaged;
  out = std::move(s);
  return LoadFailure::None;
}

uint64_t FeltFileDigest(const uint8_t* data, size_t length) { return pack_digests::Digest(std::span<const uint8_t>(data, length)); }

uint64_t FullColourFingerprint(const FullColourPicture& picture) {
  if (!picture.IsLoaded()) return 0;
  const size_t n = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()) * 4;
  uint64_t h = pack_digests::Digest(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(picture.Pixels()), n));
  // Mixes in the size, width in the upper half, so that the same pixels laid out 600 x 400 and 400
  // x 600 give different values.
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(picture.Width())) << 32 | static_cast<uint32_t>(picture.Height());
  // 0 means no picture, and LoadFeltPuzzle skips the comparison for it, so a real result of 0
  // becomes 1.
  return h == 0 ? 1 : h;
}

// Picks the plain name when it is free or already holds this picture from this pack, so that
// saving again replaces the earlier save. A classic save of that name rules it out first, because
// both kinds keep their preview under the same .prv name.
std::string FeltSaveNameFor(const felt::State& s, const std::string& directory) {
  std::string plain = s.pictureName.substr(0, 15);
  const bool safe = !plain.empty() && std::none_of(plain.begin(), plain.end(), [](char c) {
    return c == '.' || static_cast<unsigned char>(c) < 32 || c == 127;
  });
  // The classic saver tags a picture's name with its pack's tag; "large" in the key keeps the two
  // apart, so neither takes the other's preview.
  const std::string key = s.pictureName + "/" + s.picturePack + "/large";
  if (!safe) {
    // "v1.2" becomes "v1_2" here, while the key keeps the unchanged name for the tag.
    for (char& c : plain)
      if (c == '.' || static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
    return Tagged(plain, key);
  }
  if (FileExists(PathOf(directory, plain, ".prp"))) return Tagged(plain, key);
  std::string picture, pack;
  if (!ReadSavedNames(PathOf(directory, plain, kExtension), picture, pack)) return plain;
  // Compares the full names, not the shortened one, so two pictures that agree in their first 15
  // bytes are told apart. Case counts for the picture but not for the pack.
  if (picture == s.pictureName && strcasecmp(pack.c_str(), s.picturePack.c_str()) == 0) return plain;
  return Tagged(plain, key);
}

namespace {
// Writes the finished bytes into a file opened for a commit together.
bool PrepareFile(const std::string& path, const std::vector<uint8_t>& bytes, ReplacedFile& out) {
  return out.Open(path) && out.Write(bytes.data(), bytes.size()) && out.Finish();
}

// The state's file, only when it reads back: a state the reader would refuse (a model's fault)
// never replaces a save that opens.
bool EncodeReadable(const felt::State& state, std::vector<uint8_t>& bytes) {
  bytes = EncodeFeltState(state);
  felt::State check;
  return DecodeFeltState(bytes.data(), bytes.size(), check) == LoadFailure::None;
}
}  // namespace

SaveResult SaveFeltPuzzle(const felt::State& state, const uint16_t* thumbnail, const PixelLayout& layout, uint64_t pictureFingerprint,
                          const std::string& directory, const std::string& name) {
  SaveResult result;
  result.name = name.empty() ? FeltSaveNameFor(state, directory) : name;
  // The list goes by the text before a name's first dot.
  std::vector<uint8_t> bytes;
  // These refusals come before a file is opened, so they leave nothing to clean up. The 15-byte
  // limit holds for a name passed in as well as for a chosen one.
  if (!PlainName(result.name, 15) || result.name.find('.') != std::string::npos || !EncodeReadable(state, bytes)) {
    result.error = EINVAL;
    return result;
  }
  // As the classic save: everything written and synced first, then the fingerprint, the puzzle
  // and last the preview (which lists the save) moved in, all or none.
  const std::string puzzlePath = PathOf(directory, result.name, kExtension);
  ReplacedFile puzzle, fingerprint;
  // The preview is written often and read once per listing: the fast compression.
  BlockFile preview(PathOf(directory, result.name, ".prv"), BlockFile::Mode::Write, 1);
  // A side file that already names this picture stays: one file fewer to sync.
  uint64_t kept = 0;
  const bool fingerprintKept = ReadFingerprintFile(puzzlePath, kept) && kept == pictureFingerprint;
  const bool fingerprintWritten = fingerprintKept || PrepareFingerprintFile(puzzlePath, pictureFingerprint, fingerprint);
  const bool puzzleWritten = PrepareFile(puzzlePath, bytes, puzzle);
  WritePreviewFile(thumbnail, preview, layout);
  const bool previewWritten = preview.Finish();
  // The commit is reached only when each part was written. A kept fingerprint is left out of it,
  // since its file was not opened.
  result.ok = fingerprintWritten && puzzleWritten && previewWritten &&
              (fingerprintKept ? CommitTogether({&puzzle, preview.Output()})
                               : CommitTogether({&fingerprint, &puzzle, preview.Output()}));
  preview.Committed();
  if (!result.ok) {
    // The first error that is set wins, in the order puzzle, preview, fingerprint. EIO steps in
    // when none was recorded, so a failed result does not carry 0.
    result.error = puzzle.Error() ? puzzle.Error() : preview.Error() ? preview.Error() : fingerprint.Error();
    if (result.error == 0) result.error = EIO;
    preview.Abandon();
    puzzle.Abandon();
    fingerprint.Abandon();
  }
  return result;
}

// Works on one exact path, with no choice of name. When writeFingerprint is false, a side file
// already there is neither rewritten nor compared.
bool WriteFeltFile(const std::string& path, const felt::State& state, uint64_t pictureFingerprint,
                   bool writeFingerprint, int& error) {
  std::vector<uint8_t> bytes;
  if (!EncodeReadable(state, bytes)) {
    error = EINVAL;
    return false;
  }
  ReplacedFile puzzle, fingerprint;
  bool ok = PrepareFile(path, bytes, puzzle);
  if (writeFingerprint) {
    // The call stands left of ok so that the fingerprint is prepared even after the puzzle failed;
    // the commit still needs both.
    ok = PrepareFingerprintFile(path, pictureFingerprint, fingerprint) && ok;
    ok = ok && CommitTogether({&fingerprint, &puzzle});
  } else {
    ok = ok && puzzle.Commit();
  }
  error = ok ? 0 : puzzle.Error() ? puzzle.Error() : fingerprint.Error() ? fingerprint.Error() : EIO;
  if (!ok) {
    puzzle.Abandon();
    fingerprint.Abandon();
  }
  return ok;
}

LoadFailure ReadFeltFile(const std::string& path, felt::State& out) {
  std::string bytes;
  // Tested apart from the read so that an absent file is told from one that cannot be read, which
  // counts as Damaged.
  if (!FileExists(path)) return LoadFailure::Missing;
  if (!ReadWholeFile(path, kMaxFileBytes, bytes)) return LoadFailure::Damaged;
  return DecodeFeltState(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// Goes from the file to its picture, the fingerprint and last the cut, so that each step can rely
// on the ones before: the cut is made from sizes and a count that ReadBody has already checked.
LoadFailure LoadFeltPuzzle(const std::string& path, PackLibrary* packs, felt::State& out, FullColourPicture& picture) {
  felt::State s;
  LoadFailure failure = ReadFeltFile(path, s);
  if (failure != LoadFailure::None) return failure;
  Pack* pack = packs ? packs->GetPack(s.picturePack.c_str()) : nullptr;
  FullColourPicture loaded;
  if (!pack || !loaded.Load(*pack, s.pictureName.c_str()) || loaded.Width() != s.pictureW ||
      loaded.Height() != s.pictureH)
    return LoadFailure::PictureMissing;
  // A missing or malformed side file skips the comparison; it does not refuse the save.
  uint64_t kept = 0;
  // 0 stands for no picture at all: nothing to compare.
  if (ReadFingerprintFile(path, kept) && kept != 0 && kept != FullColourFingerprint(loaded))
    return LoadFailure::PictureChanged;
  // ReadBody can check the groups by piece number alone. Here the saved size, count and seed make
  // the cut again, and the state is held against its actual pieces.
  if (!felt::CheckState(s, cutgen::GenerateCut(s.pictureW, s.pictureH, s.pieceCount, s.cutSeed)))
    return LoadFailure::Damaged;
  out = std::move(s);
  picture = std::move(loaded);
  return LoadFailure::None;
}
