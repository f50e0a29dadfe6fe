// The drawing and hit-test routines every picture uses, the solid lines and rectangles, and the
// name comparison of the packs. All drawing goes into the target it is given (800 x 600, stride
// 800): the display's back buffer, or a surface of the caller's.
#pragma once

#include <cstdint>

// Where a picture lies: its top-left pixel is (x + offsetX, y + offsetY).
struct Placement {
  int32_t x = 0;
  int32_t y = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t width = 0;
  int32_t height = 0;
};
static_assert(sizeof(Placement) == 24);

class DamageLog;
struct OpaqueSpans;

// Where the routines draw: 800 x 600 pixels of stride 800 (none: nothing is drawn), the damage log
// of what is drawn there (the back buffer's; none elsewhere) and whether the blits take the plain
// loops.
struct DrawTarget {
  uint16_t* pixels = nullptr;
  DamageLog* damage = nullptr;
  bool plain = false;
};

// Drawing routine: (target, placement, palette or 16-bit pixels, index pixels). Hit test: (x, y,
// placement, palette, index pixels). Objects hold them as pointers and call them with their data.
using DrawRoutine = void (*)(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels);
using HitRoutine = bool (*)(int x, int y, const Placement& p, const uint16_t* palette, const uint8_t* pixels);

bool HitRect(int x, int y, const Placement& p, const uint16_t* palette, const uint8_t* pixels);
bool HitIndexed(int x, int y, const Placement& p, const uint16_t* palette, const uint8_t* pixels);
bool HitNothing(int x, int y, const Placement& p, const uint16_t* palette, const uint8_t* pixels);

// Clipped; palette colour 0 is not written.
void BlitIndexedTransparent(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels);
// Every pixel of the area gets its palette colour. Clipped to the surface as a safety net: the
// game places opaque pictures inside the screen, but a damaged file must not reach past it.
void BlitIndexed(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels);
// Copies 16-bit pixels unchanged (`pixels16` holds width x height values); clipped likewise.
void Blit16(const DrawTarget& to, const Placement& p, const uint16_t* pixels16);
// The same, leaving the surface alone wherever the pixel is 0: BlitIndexedTransparent of pixels
// already looked up in their palette. `spans` are those FindOpaqueSpans found in `pixels16`.
void Blit16Transparent(const DrawTarget& to, const Placement& p, const uint16_t* pixels16, const OpaqueSpans& spans);
// A drawing routine that draws nothing (the default of an unloaded object).
void DrawNothing(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels);

void HLine(const DrawTarget& to, int x1, int y, int x2, uint32_t colour);
void VLine(const DrawTarget& to, int x, int y1, int y2, uint32_t colour);
void FillRect(const DrawTarget& to, int x1, int y1, int x2, int y2, uint32_t colour);
void FrameRect(const DrawTarget& to, int x1, int y1, int x2, int y2, uint32_t colour);

// True when both names exist and are byte-for-byte equal.
bool SameName(const char* a, const char* b);
inline bool AlwaysTrue() { return true; }
inline bool AlwaysFalse() { return false; }
