// Players' own pictures made into puzzle pictures: any image a well-kept reader takes, cropped to
// fill 752 x 564 around its centre, resized with a good filter and reduced to 256 colours.
#pragma once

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

// Reads a JPEG, WebP, PNG, TGA, BMP or GIF file as straight RGBA; false with a reason
// for a file that is missing, unreadable, not an image or above 20000 x 20000 pixels. With
// `forPuzzle` a large JPEG may come back reduced, never below what a puzzle picture needs.
bool LoadImageFile(const std::string& path, RgbaImage& out, std::string& error, bool forPuzzle = false);
// Crops the largest centred 4:3 area and resizes it to 752 x 564; transparent parts are laid on
// a light neutral ground, since a puzzle picture is opaque.
RgbaImage FitPuzzlePicture(const RgbaImage& image);
// The "fons" entry of a puzzle picture.
std::vector<uint8_t> PuzzlePictureEntry(const IndexedImage& picture);
// An entry name from a file path: its base name without extension, made a plain name of at most
// 15 bytes (cut at a character boundary) and distinct from every name in `taken`.
std::string EntryNameForFile(const std::string& path, const std::set<std::string>& taken);
// The whole conversion of one photo into a "fons" entry of `pack` under EntryNameForFile, which
// joins `taken` and comes back in `name`. False, with `pack` and `taken` unchanged and a reason
// in `error`, for a file that cannot be read or converted. With `previews`, the picture's
// ready-made list preview goes into the pack too (written by previews->WriteTo before the pack),
// so that the new-puzzle list never decodes it.
bool AddPhotoEntry(PackWriter& pack, const std::string& path, std::set<std::string>& taken, std::string& name,
                   std::string& error, picture_previews::PreviewTableWriter* previews = nullptr);

}  // namespace imaging
