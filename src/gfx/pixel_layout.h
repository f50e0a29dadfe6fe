// A 16-bit pixel layout and the conversions between it and the 5-6-5 layout of files.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// One mask and one shift per channel. The shift moves the channel's top bit to bit 15. The default
// is the 5-6-5 layout; the display holds the one its presenter reports.
struct PixelLayout {
  uint16_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F;
  uint16_t redShift = 0, greenShift = 5, blueShift = 11;

  // The layout of the three channel masks of a 16-bit pixel.
  static PixelLayout FromMasks(uint16_t red, uint16_t green, uint16_t blue);
  PixelMasks Masks() const { return PixelMasks{redMask, greenMask, blueMask}; }
};

// The pixel value of an 8-bit colour in `layout` (only the low byte of each counts).
uint16_t MakeColour(const PixelLayout& layout, int red, int green, int blue);
// In place, 5-6-5 -> `layout` (count >= 1).
void ToDisplayLayout(const PixelLayout& layout, uint16_t* pixels, int count);
// Exactly 256 entries, 5-6-5 -> `layout`.
void PaletteToDisplayLayout(const PixelLayout& layout, uint16_t* palette);
// In place, `layout` -> 5-6-5.
void ToFileLayout(const PixelLayout& layout, uint16_t* pixels, int count);
