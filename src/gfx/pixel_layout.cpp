// Pixel layout globals and conversions; see pixel_layout.h.
#include "gfx/pixel_layout.h"

uint16_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
uint16_t redShift = 0, greenShift = 5, blueShift = 11;

namespace {
// Clear the lowest set bit, then 15 minus the highest bit of what remains.
uint16_t ShiftOf(uint16_t mask) {
  uint16_t rest = mask & static_cast<uint16_t>(mask - 1);
  int high = -1;
  for (int b = 15; b >= 0; --b) {
    if (rest & (1u << b)) {
      high = b;
      break;
    }
  }
  return static_cast<uint16_t>(15 - high);
}
}  // namespace

void SetPixelLayout(uint16_t red, uint16_t green, uint16_t blue) {
  redMask = red;
  greenMask = green;
  blueMask = blue;
  redShift = ShiftOf(red);
  greenShift = ShiftOf(green);
  blueShift = ShiftOf(blue);
}

uint16_t MakeColour(int red, int green, int blue) {
  auto channel = [](int c, uint16_t shift, uint16_t mask) {
    uint16_t v = static_cast<uint16_t>((c & 0xFF) << 8);
    return static_cast<uint16_t>((v >> shift) & mask);
  };
  return static_cast<uint16_t>(channel(red, redShift, redMask) | channel(green, greenShift, greenMask) |
                               channel(blue, blueShift, blueMask));
}

static inline uint16_t ToDisplay(uint16_t p) {
  uint16_t r = static_cast<uint16_t>(((p & 0xF800) >> redShift) & redMask);
  uint16_t g = static_cast<uint16_t>((static_cast<uint16_t>((p & 0x07E0) << 5) >> greenShift) & greenMask);
  uint16_t b = static_cast<uint16_t>((static_cast<uint16_t>((p & 0x001F) << 11) >> blueShift) & blueMask);
  return static_cast<uint16_t>(r | g | b);
}

void ToDisplayLayout(uint16_t* pixels, int count) {
  for (int i = 0; i < count; ++i) pixels[i] = ToDisplay(pixels[i]);
}

void PaletteToDisplayLayout(uint16_t* palette) { ToDisplayLayout(palette, 256); }

void ToFileLayout(uint16_t* pixels, int count) {
  for (int i = 0; i < count; ++i) {
    uint16_t p = pixels[i];
    uint16_t r = static_cast<uint16_t>((p & redMask) << redShift);
    uint16_t g = static_cast<uint16_t>(static_cast<uint16_t>((p & greenMask) << greenShift) >> 5);
    uint16_t b = static_cast<uint16_t>(static_cast<uint16_t>((p & blueMask) << blueShift) >> 11);
    pixels[i] = static_cast<uint16_t>(r | g | b);
  }
}
