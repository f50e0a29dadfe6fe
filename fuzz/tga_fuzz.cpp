// libFuzzer target: TgaImage::ReadBytes on any bytes, then every buffer it returns is read in full
// so that the sanitizers see a size that does not match what was allocated.
#include <cstddef>
#include <cstdint>

#include "res/tga_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TgaImage image;
  if (!image.ReadBytes(data, size, PixelLayout{})) return 0;
  const size_t n = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
  unsigned sum = 0;
  if (image.pixels16)
    for (size_t i = 0; i < n; ++i) sum += image.pixels16[i];
  if (image.indices)
    for (size_t i = 0; i < n; ++i) sum += image.colourMap[image.indices[i]];
  if (image.alphaMask)
    for (size_t i = 0; i < n; ++i) sum += image.alphaMask[i];
  for (size_t i = 0; i < n * 3; ++i) sum += image.rgb[i];
  // Keep the reads.
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
