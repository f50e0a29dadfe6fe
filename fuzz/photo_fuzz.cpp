// libFuzzer target: a player's picture read as the game reads a file of the Pictures folder, from
// memory behind a real descriptor, whatever size it declares: the game's own size check and its
// capped decoders are what stand between a few header bytes and gigabytes. Its runs are given
// memory limits (photo.flags) just above what the caps let through, so a picture that slips past
// them is an out-of-memory crash. A refusal gives a reason; a picture that is read is straight
// RGBA of the size it says. (The conversion that follows, a crop and resize to 752 x 564 and the
// colour reduction, costs the same fixed picture for every input, and what it does depends on the
// size alone: the photo tests run it over a table of sizes.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "photos/photo_import.h"

namespace {
constexpr size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static fuzz::MemoryFile file;
  file.Set({data, size});

  // Kept at the puzzle's width, as the default content reads: a large JPEG is decoded reduced,
  // which keeps the target quick without leaving out any of the reader's paths.
  imaging::RgbaImage image;
  std::string error;
  if (!imaging::LoadImageFile(file.Path(), image, error, imaging::kPuzzleWidth)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > imaging::kMaxSide || image.height > imaging::kMaxSide ||
      int64_t{image.width} * image.height > imaging::kMaxPixels ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    __builtin_trap();
  fuzz::Keep(fuzz::Touch(image.rgba.data(), image.rgba.size()));

  return 0;
}
