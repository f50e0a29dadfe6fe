// Pictures on their way into a pack: true-colour images, their 256-colour form under the game's
// palette rules, and the byte layout of a picture entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// 8 bits a pixel with 256 stored colours in the 5-6-5 layout.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::array<uint16_t, 256> palette{};
  std::vector<uint8_t> pixels;
};

// Where an entry's picture lies on the table (the game's Placement).
struct Layout {
  int32_t x = 0, y = 0, offsetX = 0, offsetY = 0, width = 0, height = 0;
};

// The stored colour nearest an 8-bit colour; a colour that would read as 0 (transparent) in the
// 5-6-5 or the 5-5-5 layout becomes the near-black kOpaqueBlack.
constexpr uint16_t kOpaqueBlack = 0x0841;
uint16_t StoredColour(int r, int g, int b);
// True when the stored colour would be 0 once shown in either layout.
bool ReadsAsTransparent(uint16_t stored);

// Interface art: pixels with alpha below 128 become index 0 (colour 0, transparent); every other
// index holds a colour that is never 0. `dither` from 0 (none) to 1.
IndexedImage QuantizeArt(const RgbaImage& image, float dither);
// Puzzle pictures: index 0 is colour 0, index 1 the piece outline colour, the picture's own
// colours lie at 2..255 and none of them is 0. Alpha is ignored (callers flatten it). `speed` is
// the library's, 1 (slowest) to 10: the built-in pictures take kContentSpeed, the player's photos
// kPhotoSpeed, which skips the refining passes at a third of the time (on photos 0.4 dB less PSNR
// and a mean difference of 0.02 in the colour distance seen through a 3 x 3 blur: not visible).
constexpr int kContentSpeed = 6;
constexpr int kPhotoSpeed = 8;
IndexedImage QuantizePuzzlePicture(const RgbaImage& image, uint16_t outlineColour, int speed = kContentSpeed);
// How many threads the colour reductions this thread starts may use (the library's OpenMP
// team); the default is one a core. One starts no team, so no thread spins between its loops.
void SetQuantizerThreads(int threads);
// The outline colour of every piece: a soft dark brown.
uint16_t PieceOutlineColour();

// A picture entry: tag, 4 spare bytes, the placement, the palette, the pixels.
std::vector<uint8_t> PictureEntryBytes(const char tag[4], const Layout& layout, const IndexedImage& image);

// Writes a true-colour PNG (for contact sheets and the window icon); false on failure.
bool WritePng(const std::string& path, const RgbaImage& image);
// The image an indexed picture shows, colour 0 as transparent.
RgbaImage Expand(const IndexedImage& image, bool colourZeroTransparent);

}  // namespace imaging
