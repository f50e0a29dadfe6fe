// The checks and constants every resource object applies to the entries it reads: the type tags,
// the limits on sizes and coordinates a file may claim, and little-endian field reads.
#pragma once

#include <cstdint>
#include <cstring>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "pack/bytes.h"
#include "pack/pack.h"

namespace entry_layout {
constexpr uint32_t kOpaque = MakeTag("fon0");
constexpr uint32_t kPuzzle = MakeTag("fons");
constexpr uint32_t kGlass = MakeTag("gla0");
constexpr uint32_t kAnimation = MakeTag("ani0");
constexpr uint32_t kMask = MakeTag("bitm");

// Coordinates beyond this are damage, not layout: refusing them keeps every sum of position,
// offset and size far from overflow.
constexpr int32_t kMaxCoordinate = 1 << 20;
constexpr int kMaxFrames = 1024;

inline uint32_t TagAt(const uint8_t* data) { return ReadLe32(data); }

inline bool SaneCoordinates(const Placement& p) {
  auto ok = [](int32_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
  return ok(p.x) && ok(p.y) && ok(p.offsetX) && ok(p.offsetY) && p.width >= 1 && p.height >= 1 &&
         p.width <= kMaxCoordinate && p.height <= kMaxCoordinate;
}

// True when the placement is sane and width x height bytes fit in `available`.
inline bool PixelsFit(const Placement& p, uint64_t available) {
  return SaneCoordinates(p) && static_cast<uint64_t>(p.width) * static_cast<uint64_t>(p.height) <= available;
}

inline void ConvertPalette(const PixelLayout& layout, uint16_t* palette) { PaletteToDisplayLayout(layout, palette); }

}  // namespace entry_layout
