// Manifest kind "pieceset": a piece cut written by hand as a text file, one line per piece with its
// box, reference point, neighbours and a mask PNG, checked against every rule the game relies on
// and stored as the set entry (count, grid, one block triple per piece) after the shape blobs.
#include <array>
#include <charconv>

#include "packlib/entry_bytes.h"
#include "packlib/grey_png.h"
#include "packlib/manifest.h"
#include "pack/pack.h"
#include "puzzle/piece_layout.h"

namespace {
constexpr int kPictureWidth = 752;
constexpr int kPictureHeight = 564;
constexpr int kMaxPieces = 255;
constexpr int kNone = -1;
const char* const kSideKeys[4] = {"top", "right", "bottom", "left"};  // clockwise, as stored
constexpr uint8_t kInside = 0xFF;
constexpr uint8_t kOutline = 0xA0;
constexpr uint8_t kOutside = 0x00;

struct CutPiece {
  int line = 0;
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int refX = 0, refY = 0;
  std::array<int, 4> sides{kNone, kNone, kNone, kNone};
  std::vector<uint8_t> mask;
};

bool FitsByte(int64_t v) { return v >= -128 && v <= 127; }

// A piece id: a decimal number from 0 to 255.
bool ParseId(const std::string& text, int& id) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, id);
  return ec == std::errc() && ptr == end && id >= 0 && id <= 255;
}

// White is the inside, mid grey the outline, black or transparent lies outside.
uint8_t MaskByte(const GreyPng& image, int x, int y) {
  if (image.Alpha(x, y) < 128) return kOutside;
  const uint8_t g = image.Grey(x, y);
  return g >= 192 ? kInside : g >= 64 ? kOutline : kOutside;
}

bool ReadPiece(const ManifestItem& item, CutPiece& piece, std::string& error) {
  if (item.kind != "piece") {
    error = "expected piece ID x= y= refx= refy= mask=PIECE.png [top= right= bottom= left=]";
    return false;
  }
  if (!item.OnlyKeys({"x", "y", "refx", "refy", "mask", "top", "right", "bottom", "left"}, error)) return false;
  if (!ParseId(item.name, piece.id)) {
    error = "piece id " + item.name + " is not a number from 0 to 255";
    return false;
  }
  int64_t x = 0, y = 0, refX = 0, refY = 0;
  if (!item.Int("x", x, error) || !item.Int("y", y, error) || !item.Int("refx", refX, error) ||
      !item.Int("refy", refY, error))
    return false;
  if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight) {
    error = "x=" + std::to_string(x) + " y=" + std::to_string(y) + " lies outside the 752 x 564 picture";
    return false;
  }
  if (!FitsByte(refX) || !FitsByte(refY)) {
    error = "refx= and refy= must lie in -128 to 127";
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    const std::string v = item.Has(kSideKeys[k]) ? item.Get(kSideKeys[k]) : "-";
    if (v != "-" && !ParseId(v, piece.sides[k])) {
      error = std::string(kSideKeys[k]) + "=" + v + " is neither - nor a piece id";
      return false;
    }
  }
  std::string path;
  GreyPng image;
  if (!item.File("mask", path, error) ||
      !ReadGreyPng(path, static_cast<int64_t>(kPictureWidth) * kPictureHeight, image, error))
    return false;
  piece.line = item.line;
  piece.x = static_cast<int>(x);
  piece.y = static_cast<int>(y);
  piece.refX = static_cast<int>(refX);
  piece.refY = static_cast<int>(refY);
  piece.width = image.width;
  piece.height = image.height;
  piece.mask.resize(static_cast<size_t>(image.width) * image.height);
  bool any = false;
  for (int r = 0; r < image.height; ++r)
    for (int c = 0; c < image.width; ++c) {
      const uint8_t m = MaskByte(image, c, r);
      piece.mask[static_cast<size_t>(r) * image.width + c] = m;
      any = any || m != kOutside;
    }
  if (!any) {
    error = path + " has no pixel inside the piece (white) or on its outline (grey)";
    return false;
  }
  return true;
}

// Every rule of the set format, on pieces that each read well. `where` names a piece's line.
bool CheckCut(const std::vector<CutPiece>& pieces, const std::array<int, 256>& index,
              const std::function<std::string(const CutPiece&)>& where, std::string& error) {
  const CutPiece* lowest = &pieces.front();
  for (const CutPiece& p : pieces) {
    if (p.id < lowest->id) lowest = &p;
    if (p.x + p.width > kPictureWidth || p.y + p.height > kPictureHeight) {
      error = where(p) + "the box " + std::to_string(p.width) + " x " + std::to_string(p.height) + " at (" +
              std::to_string(p.x) + ", " + std::to_string(p.y) + ") leaves the 752 x 564 picture";
      return false;
    }
    // A turn moves the reference point to height - refY, then to width - refX.
    if (!FitsByte(p.width - p.refX) || !FitsByte(p.height - p.refY)) {
      error = where(p) + "width - refx and height - refy must lie in -128 to 127 (the piece is too large for its "
                         "reference point)";
      return false;
    }
  }
  // The solved test puts the lead's box, the lowest id's, at the picture's place.
  if (lowest->x != 0 || lowest->y != 0) {
    error = where(*lowest) + "the lowest id must have its box at the picture's top-left corner (x=0 y=0)";
    return false;
  }
  for (const CutPiece& p : pieces)
    for (int k = 0; k < 4; ++k) {
      const int n = p.sides[k];
      if (n == kNone) continue;
      const std::string side = std::string(kSideKeys[k]) + "=" + std::to_string(n);
      if (n == p.id || index[static_cast<size_t>(n)] < 0) {
        error = where(p) + side + (n == p.id ? " names the piece itself" : " names no piece of the set");
        return false;
      }
      // Side k faces side k + 2 of the neighbour.
      const CutPiece& q = pieces[static_cast<size_t>(index[static_cast<size_t>(n)])];
      const int back = (k + 2) % 4;
      if (q.sides[back] != p.id) {
        error = where(p) + side + ", but piece " + std::to_string(n) + "'s " + kSideKeys[back] + "= is " +
                (q.sides[back] == kNone ? std::string("-") : std::to_string(q.sides[back]));
        return false;
      }
      if (!FitsByte(q.x + q.refX - p.x - p.refX) || !FitsByte(q.y + q.refY - p.y - p.refY)) {
        error = where(p) + "the reference point of piece " + std::to_string(n) +
                " lies more than 127 pixels from this one's";
        return false;
      }
    }
  return true;
}

std::vector<uint8_t> ShapeBlob(const CutPiece& p, const std::vector<CutPiece>& pieces, const std::array<int, 256>& index,
                               uint8_t none) {
  std::vector<uint8_t> blob;
  blob.reserve(piece_layout::kHeaderSize + p.mask.size());
  SideLink links[4];
  for (size_t k = 0; k < 4; ++k) {
    const int n = p.sides[k];
    if (n == kNone) {
      links[k] = SideLink{none, 0, 0, 0};
      continue;
    }
    // The offset always runs between the two reference points in place, so the two links of a
    // pair hold opposite offsets.
    const CutPiece& q = pieces[static_cast<size_t>(index[static_cast<size_t>(n)])];
    links[k] = SideLink{static_cast<uint8_t>(n), static_cast<int8_t>(q.x + q.refX - p.x - p.refX),
                        static_cast<int8_t>(q.y + q.refY - p.y - p.refY), 0};
  }
  piece_layout::AppendHeader(blob, p.x, p.y, p.width, p.height, p.refX, p.refY, static_cast<uint8_t>(p.id), links);
  blob.insert(blob.end(), p.mask.begin(), p.mask.end());
  return blob;
}

bool AddPieceSet(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = MakeTag("cut0");
  int64_t gridW = 0, gridH = 0;
  std::string path;
  if (!item.OnlyKeys({"file", "tag", "gridw", "gridh"}, error) || (item.Has("tag") && !item.Tag("tag", tag, error)) ||
      !item.Int("gridw", gridW, error) || !item.Int("gridh", gridH, error) || !item.File("file", path, error))
    return false;
  // A puzzle counts as solved when one group holds gridW x gridH pieces: that must be the count.
  if (gridW < 1 || gridH < 1 || gridW > kMaxPieces || gridH > kMaxPieces || gridW * gridH > kMaxPieces) {
    error = "gridw x gridh must be 1 to 255 pieces";
    return false;
  }
  std::vector<CutPiece> pieces;
  std::array<int, 256> index;  // id -> position in `pieces`
  index.fill(-1);
  const bool read = ForEachManifestLine(
      path,
      [&](const ManifestItem& line, std::string& why) {
        CutPiece piece;
        if (!ReadPiece(line, piece, why)) return false;
        if (index[static_cast<size_t>(piece.id)] >= 0) {
          why = "piece " + std::to_string(piece.id) + " given twice";
          return false;
        }
        if (pieces.size() == static_cast<size_t>(gridW * gridH)) {
          why = "more pieces than gridw x gridh = " + std::to_string(gridW * gridH);
          return false;
        }
        // The game finds a missing neighbour by id among 0 .. gridW x gridH - 1, and saved puzzles
        // hold no other ids.
        if (piece.id >= gridW * gridH) {
          why = "piece " + std::to_string(piece.id) + ": ids run from 0 to gridw x gridh - 1 = " +
                std::to_string(gridW * gridH - 1);
          return false;
        }
        index[static_cast<size_t>(piece.id)] = static_cast<int>(pieces.size());
        pieces.push_back(std::move(piece));
        return true;
      },
      error);
  if (!read) return false;
  if (pieces.size() != static_cast<size_t>(gridW * gridH)) {
    error = path + ": " + std::to_string(pieces.size()) + " pieces, but gridw x gridh = " + std::to_string(gridW * gridH);
    return false;
  }
  auto where = [&path](const CutPiece& p) { return path + ":" + std::to_string(p.line) + ": piece " + std::to_string(p.id) + ": "; };
  if (!CheckCut(pieces, index, where, error)) return false;

  // A side without a neighbour names 255, which no piece has (ids stop at 254).
  const uint8_t none = 0xFF;
  std::vector<uint8_t> entry;
  Append32(entry, static_cast<uint32_t>(pieces.size()));
  Append32(entry, static_cast<uint32_t>(gridW));
  Append32(entry, static_cast<uint32_t>(gridH));
  for (const CutPiece& p : pieces)
    if (!AppendBlock(writer, ShapeBlob(p, pieces, index, none), entry, error)) return false;
  return AddItemEntry(item, writer, tag, entry, error);
}
}  // namespace

extern const ManifestKind kManifestKind_pieceset = {
    "pieceset", AddPieceSet, "pieceset NAME file=CUT.txt gridw=W gridh=H [tag=cut0]"};
