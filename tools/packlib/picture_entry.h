// Picture entries as the game reads them ("fon0", "fons", "gla0" and animation frames): tag,
// 4 unused bytes, Placement, 256 colours of 5-6-5, then one palette index per pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/blit.h"

constexpr size_t kPictureHeader = 544;

// The entry bytes; `pixels` holds width x height indices (the Placement's size).
std::vector<uint8_t> MakePictureEntry(uint32_t tag, const Placement& placement, const std::array<uint16_t, 256>& palette565,
                                      const std::vector<uint8_t>& pixels);

// 8-bit colour to 5-6-5. Opaque colours that would read as 0 in the 5-6-5 or the 5-5-5 layout
// become 0x0841, since colour 0 is transparent to the game; `transparent` gives 0.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b, bool transparent = false);

struct PalettePng {
  int width = 0;
  int height = 0;
  std::array<uint16_t, 256> palette565{};
  std::vector<uint8_t> pixels;
};
// Reads a palette PNG (1, 2, 4 or 8 bits per index). Entries marked fully transparent (tRNS alpha
// 0) become colour 0, other colours go through To565. False with `error` set otherwise.
bool ReadPalettePng(const std::string& path, PalettePng& out, std::string& error);
