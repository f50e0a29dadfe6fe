// Pixel layouts and their conversions; see pixel_layout.h.
#include "gfx/pixel_layout.h"

namespace {
// Clear the lowest set bit, then 15 minus the highest bit of what remains.
uint16_t ShiftOf(uint16_t mask) {
  // With two or more bits set, clearing the lowest leaves the highest in place. Green 0x07E0
  // becomes 0x07C0, whose top bit is 10, so the shift is 5.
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

PixelLayout PixelLayout::FromMasks(uint16_t red, uint16_t green, uint16_t blue) {
  PixelLayout l;
  l.redMask = red;
  l.greenMask = green;
  l.blueMask = blue;
  l.redShift = ShiftOf(red);
  l.greenShift = ShiftOf(green);
  l.blueShift = ShiftOf(blue);
  return l;
}

uint16_t MakeColour(const PixelLayout& l, int red, int green, int blue) {
  auto channel = [](int c, uint16_t shift, uint16_t mask) {
    // The byte goes to the top of 16 bits, so the shift lines its top bit up with the mask's and
    // the mask cuts the low bits off: red 0x4A in 5-6-5 is 0x4A00 & 0xF800 = 0x4800.
    uint16_t v = static_cast<uint16_t>((c & 0xFF) << 8);
    return static_cast<uint16_t>((v >> shift) & mask);
  };
  return static_cast<uint16_t>(channel(red, l.redShift, l.redMask) | channel(green, l.greenShift, l.greenMask) |
                               channel(blue, l.blueShift, l.blueMask));
}

// Each channel is first raised to bit 15, then shifted down to its place. For a 5-5-5 layout
// (green mask 0x03E0, shift 6) full green 0x07E0 goes through 0xFC00 and 0x03F0 to 0x03E0, losing
// its lowest bit.
static inline uint16_t ToDisplay(const PixelLayout& l, uint16_t p) {
  uint16_t r = static_cast<uint16_t>(((p & 0xF800) >> l.redShift) & l.redMask);
  uint16_t g = static_cast<uint16_t>((static_cast<uint16_t>((p & 0x07E0) << 5) >> l.greenShift) & l.greenMask);
  uint16_t b = static_cast<uint16_t>((static_cast<uint16_t>((p & 0x001F) << 11) >> l.blueShift) & l.blueMask);
  return static_cast<uint16_t>(r | g | b);
}

void ToDisplayLayout(const PixelLayout& layout, uint16_t* pixels, int count) {
  const PixelLayout l = layout;  // a local copy: the stores below cannot alias it
  for (int i = 0; i < count; ++i) pixels[i] = ToDisplay(l, pixels[i]);
}

void PaletteToDisplayLayout(const PixelLayout& layout, uint16_t* palette) { ToDisplayLayout(layout, palette, 256); }

// The reverse of ToDisplay, but bits dropped there come back as 0: 5-5-5 green 0x03E0 becomes
// 0xF800, then 0x07C0 rather than 0x07E0.
void ToFileLayout(const PixelLayout& layout, uint16_t* pixels, int count) {
  const PixelLayout l = layout;
  for (int i = 0; i < count; ++i) {
    uint16_t p = pixels[i];
    uint16_t r = static_cast<uint16_t>((p & l.redMask) << l.redShift);
    uint16_t g = static_cast<uint16_t>(static_cast<uint16_t>((p & l.greenMask) << l.greenShift) >> 5);
    uint16_t b = static_cast<uint16_t>(static_cast<uint16_t>((p & l.blueMask) << l.blueShift) >> 11);
    pixels[i] = static_cast<uint16_t>(r | g | b);
  }
}
