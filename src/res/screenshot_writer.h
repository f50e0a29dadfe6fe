// ScreenshotWriter: saves the drawing surface as an uncompressed 24-bit TGA file, numbered 00 to
// 99, in the folder "Screenshots" under the folder the game writes in. Never overwrites a file.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/pixel_layout.h"
#include "platform/platform.h"

class ScreenshotWriter {
 public:
  static constexpr int kWidth = kScreenWidth;
  static constexpr int kHeight = kScreenHeight;
  static constexpr uint32_t kFileSize = 18 + kWidth * kHeight * 3;

  // `dataFolder` with its trailing '/', as GameFolders::data; `layout` is the surface's.
  ScreenshotWriter(std::string dataFolder, const PixelLayout& layout);

  // Writes `frame` (800 x 600, in the layout given) as the first free "<prefix>NN.tga" (prefix
  // none = ""); returns its absolute path, or "" when nothing was written (no frame, a prefix that
  // is not a plain name, all 100 names taken, a failed write).
  std::string Save(const uint16_t* frame, const char* prefix);
  // Why the last Save wrote nothing, in words for the player.
  const char* Failure() const { return failure; }

  const uint8_t* Header() const { return header; }

 private:
  std::string folder_;
  PixelLayout layout_;
  uint8_t header[18];
  const char* failure = "";
};
