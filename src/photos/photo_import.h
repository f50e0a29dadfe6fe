// Players' own pictures made into puzzle pictures: any image a well-kept reader takes, cropped to
// fill 752 x 564 around its centre, resized with a good filter and reduced to 256 colours.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "photos/indexed_image.h"
#include "res/picture_previews.h"

class PackWriter;

namespace imaging {

constexpr int kPuzzleWidth = 752;
constexpr int kPuzzleHeight = 564;
// The widest a player's photo is kept at (its long side, 4:3): a JPEG read for the import is never
// reduced below what a crop of that size needs.
constexpr int kKeptWidth = 3072;
// What a photo may declare: a few cheap header bytes can claim gigabytes of pixels.
constexpr int kMaxSide = 20000;
constexpr int64_t kMaxPixels = 40'000'000;
// What one decoder may hold at once (stb_image's buffers, libjpeg's whole-image buffers).
constexpr size_t kDecoderMemory = size_t{1} << 30;
// Photo files larger than this are refused unread.
constexpr size_t kMaxPhotoFile = size_t{256} << 20;
// A progressive JPEG has a handful of scans; a file with thousands would take minutes to decode.
constexpr int kMaxJpegScans = 100;

// Reads a JPEG, WebP, PNG, TGA, BMP or GIF file as straight RGBA; false with a reason (for the
// player) for a file that is missing, unreadable, not an image, cut short, or larger than
// kMaxSide a side or kMaxPixels in all. With `keepWidth` > 0 a large JPEG may come back reduced
// by a power of two while decoding, never so far that its centred 4:3 crop falls below keepWidth
// wide (the import keeps kKeptWidth; the default content keeps kPuzzleWidth).
bool LoadImageFile(const std::string& path, RgbaImage& out, std::string& error, int keepWidth = 0);
// Crops the largest centred 4:3 area and resizes it to 752 x 564; transparent parts are laid on
// a light neutral ground, since a puzzle picture is opaque.
RgbaImage FitPuzzlePicture(const RgbaImage& image);
RgbaImage FitPuzzlePicture(const uint8_t* rgba, int width, int height);
// The picture at its own aspect for its full-colour entry: reduced (never enlarged) so that its
// long side is at most `longSide`, laid on the same ground as FitPuzzlePicture.
RgbaImage FitColourPicture(const RgbaImage& image, int longSide);
RgbaImage FitColourPicture(const uint8_t* rgba, int width, int height, int longSide);
// The full-colour picture a photo is kept as: FitColourPicture at kKeptWidth, with a quicker
// filter for a reduction by at most a half (all a JPEG decoded by eighths needs).
RgbaImage KeptColourPicture(const uint8_t* rgba, int width, int height);
// The "fons" entry of a puzzle picture.
std::vector<uint8_t> PuzzlePictureEntry(const IndexedImage& picture);
// An entry name from a file path: its base name without extension, made a plain name of at most
// 15 bytes (cut at a character boundary) and distinct from every name in `taken`.
std::string EntryNameForFile(const std::string& path, const std::set<std::string>& taken);
// The whole conversion of one photo into a "fons" entry of `pack` under EntryNameForFile, and a
// full-colour entry of the same name after it (at most kKeptWidth on the long side), which
// joins `taken` and comes back in `name`. False, with `pack` and `taken` unchanged and a reason
// in `error`, for a file that cannot be read or converted. With `previews`, the picture's
// ready-made list preview goes into the pack too (written by previews->WriteTo before the pack),
// so that the new-puzzle list never decodes it.
bool AddPhotoEntry(PackWriter& pack, const std::string& path, std::set<std::string>& taken, std::string& name,
                   std::string& error, picture_previews::PreviewTableWriter* previews = nullptr);

// One photo converted and encoded, ready to be added to a pack under any name: the bytes of its
// "fons" entry, its full-colour entry and its list preview block, each as a pack stores them.
// Made on any thread: it touches no pack, no file but the photo and nothing shared.
struct StoredPhoto {
  uint32_t pictureSize = 0;
  std::vector<uint8_t> picture;
  std::vector<uint8_t> colour;  // stored as it is: its size unpacked is its size
  std::vector<uint8_t> preview;  // unpacks to picture_previews::kBlockSize
};
// The whole conversion of the photo at `path`; false with a reason for the player in `error`.
// The colour reduction runs on the calling thread alone (no team of threads).
bool ConvertPhoto(const std::string& path, StoredPhoto& out, std::string& error);

// The photo's full-colour picture alone, pixel for pixel the one ConvertPhoto keeps: what a
// puzzle on the large table needs before the rest of the conversion is done.
bool LoadColourPicture(const std::string& path, RgbaImage& out, std::string& error);

// A quick look at a photo for the list while it waits for its conversion: its centred 4:3 crop
// sampled to the list's 200 x 150, in a fixed 256-colour palette (stored 5-6-5). A JPEG is decoded
// at an eighth or a quarter of its size. False when the file cannot be read.
bool QuickPreview(const std::string& path, std::vector<uint8_t>& indices, std::array<uint16_t, 256>& palette);

}  // namespace imaging
