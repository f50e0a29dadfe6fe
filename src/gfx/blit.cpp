// Blits, hit tests, lines and rectangles over the back buffer; see blit.h.
#include "gfx/blit.h"

#include "gfx/damage.h"
#include "gfx/opaque_spans.h"
#include "gfx/palette_lookup.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace {
// The visible part of a placement's rectangle, and where in the source it starts.
struct Clip {
  int left, top, right, bottom;  // inclusive screen coordinates
  int srcX, srcY;
};

// Returns false, leaving `c` unset, when nothing is visible. For x -10 and width 50 the right edge
// is 39, so srcX is 10 and columns 0 to 39 are drawn.
bool ClipToSurface(const DrawTarget& to, const Placement& p, Clip& c) {
  if (!to.pixels || p.width <= 0 || p.height <= 0) return false;
  int left = p.x + p.offsetX;
  int top = p.y + p.offsetY;
  int right = left + p.width - 1;
  int bottom = top + p.height - 1;
  if (left > kScreenWidth - 1 || top > kScreenHeight - 1 || right < 0 || bottom < 0) return false;
  c.srcX = left < 0 ? -left : 0;
  c.srcY = top < 0 ? -top : 0;
  c.left = std::max(left, 0);
  c.top = std::max(top, 0);
  c.right = std::min(right, kScreenWidth - 1);
  c.bottom = std::min(bottom, kScreenHeight - 1);
  // Clip is inclusive but NoteDrawn is given ends one past the last pixel, hence the + 1. The
  // blits rely on this call and do not note their area themselves.
  NoteDrawn(to, c.left, c.top, c.right + 1, c.bottom + 1);
  return true;
}

}  // namespace


// The far edges are inclusive, so a width or height of 0 is never hit. Palette and pixels are
// unnamed, present only to match HitRoutine.
bool HitRect(int x, int y, const Placement& p, const uint16_t*, const uint8_t*) {
  int left = p.x + p.offsetX;
  int top = p.y + p.offsetY;
  return x >= left && x <= left + p.width - 1 && y >= top && y <= top + p.height - 1;
}

bool HitIndexed(int x, int y, const Placement& p, const uint16_t* palette, const uint8_t* pixels) {
  // Must come first: it keeps the index below inside the picture's pixels.
  if (!HitRect(x, y, p, palette, pixels)) return false;
  int left = p.x + p.offsetX;
  int top = p.y + p.offsetY;
  // Colour 0 is a hole, just as BlitIndexedTransparent leaves it unwritten, so a click passes
  // where nothing was drawn.
  return palette[pixels[static_cast<size_t>(y - top) * p.width + (x - left)]] != 0;
}

bool HitNothing(int, int, const Placement&, const uint16_t*, const uint8_t*) { return false; }

void DrawNothing(const DrawTarget&, const Placement&, const uint16_t*, const uint8_t*) {}

void BlitIndexedTransparent(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels) {
  Clip c;
  if (!ClipToSurface(to, p, c)) return;
  const int n = c.right - c.left + 1;
  // Source rows are p.width apart however much is clipped, so the start skips srcY full rows and
  // then srcX pixels.
  const uint8_t* src = pixels + static_cast<size_t>(c.srcY) * p.width + c.srcX;
  uint16_t* dst = to.pixels + c.top * kScreenWidth + c.left;
  LookupRect(dst, kScreenWidth, src, p.width, palette, n, c.bottom - c.top + 1, true, to.plain);
}

void BlitIndexed(const DrawTarget& to, const Placement& p, const uint16_t* palette, const uint8_t* pixels) {
  Clip c;
  if (!ClipToSurface(to, p, c)) return;
  const int n = c.right - c.left + 1;
  const uint8_t* src = pixels + static_cast<size_t>(c.srcY) * p.width + c.srcX;
  uint16_t* dst = to.pixels + c.top * kScreenWidth + c.left;
  // The false is the only difference from the transparent blit: colour 0 is written too.
  LookupRect(dst, kScreenWidth, src, p.width, palette, n, c.bottom - c.top + 1, false, to.plain);
}

void Blit16(const DrawTarget& to, const Placement& p, const uint16_t* pixels16) {
  Clip c;
  if (!ClipToSurface(to, p, c)) return;
  const int n = c.right - c.left + 1;
  const uint16_t* src = pixels16 + static_cast<size_t>(c.srcY) * p.width + c.srcX;
  uint16_t* dst = to.pixels + c.top * kScreenWidth + c.left;
  for (int row = c.top; row <= c.bottom; ++row, src += p.width, dst += kScreenWidth)
    std::memcpy(dst, src, static_cast<size_t>(n) * 2);
}

void Blit16Transparent(const DrawTarget& to, const Placement& p, const uint16_t* pixels16, const OpaqueSpans& spans) {
  Clip c;
  // Row r reads entries r and r + 1, so rowStart needs one more entry than there are rows; spans
  // of another height draw nothing.
  if (!ClipToSurface(to, p, c) || spans.rowStart.size() != static_cast<size_t>(p.height) + 1) return;
  const uint32_t from = static_cast<uint32_t>(c.srcX);
  // The visible source columns as a half-open range: srcX 10 with 40 columns gives 10 to 50.
  const uint32_t until = from + static_cast<uint32_t>(c.right - c.left + 1);
  const OpaqueSpan* all = spans.spans.data();
  const bool plain = to.plain;
  for (int row = c.top, r = c.srcY; row <= c.bottom; ++row, ++r) {
    CopySpansRow(to.pixels + row * kScreenWidth + c.left, pixels16 + static_cast<size_t>(r) * p.width, all + spans.rowStart[r],
                 all + spans.rowStart[r + 1], from, until, plain);
  }
}

// Both ends are drawn and may come in either order; only the low 16 bits of the colour are used.
void HLine(const DrawTarget& to, int x1, int y, int x2, uint32_t colour) {
  if (!to.pixels) return;
  // Swapped before clipping, since the tests below take x1 as the left end.
  if (x1 > x2) std::swap(x1, x2);
  if (x1 < 0) x1 = 0;
  if (x1 >= kScreenWidth || x2 < 0 || y < 0 || y >= kScreenHeight) return;
  if (x2 > kScreenWidth - 1) x2 = kScreenWidth - 1;
  NoteDrawn(to, x1, y, x2 + 1, y + 1);
  std::fill(to.pixels + y * kScreenWidth + x1, to.pixels + y * kScreenWidth + x2 + 1, static_cast<uint16_t>(colour));
}

void VLine(const DrawTarget& to, int x, int y1, int y2, uint32_t colour) {
  if (!to.pixels) return;
  if (y1 > y2) std::swap(y1, y2);
  // Tested before the ends are clamped, or a line wholly off the screen would be pulled onto its
  // edge.
  if (x < 0 || x >= kScreenWidth || y2 < 0 || y1 >= kScreenHeight) return;
  if (y1 < 0) y1 = 0;
  if (y2 >= kScreenHeight) y2 = kScreenHeight - 1;
  NoteDrawn(to, x, y1, x + 1, y2 + 1);
  for (int y = y1; y <= y2; ++y) to.pixels[y * kScreenWidth + x] = static_cast<uint16_t>(colour);
}

// Corners are inclusive and may be given in any order: x 10 to 12 fills three columns.
void FillRect(const DrawTarget& to, int x1, int y1, int x2, int y2, uint32_t colour) {
  if (!to.pixels) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x1 >= kScreenWidth || x2 < 0 || y1 >= kScreenHeight || y2 < 0) return;
  if (y2 > kScreenHeight - 1) y2 = kScreenHeight - 1;
  if (x2 > kScreenWidth - 1) x2 = kScreenWidth - 1;
  NoteDrawn(to, x1, y1, x2 + 1, y2 + 1);
  for (int y = y1; y <= y2; ++y)
    std::fill(to.pixels + y * kScreenWidth + x1, to.pixels + y * kScreenWidth + x2 + 1, static_cast<uint16_t>(colour));
}

// Each side clips itself, so a side beyond the screen is left out rather than drawn along the
// border. The corner pixels are written twice with the same colour.
void FrameRect(const DrawTarget& to, int x1, int y1, int x2, int y2, uint32_t colour) {
  HLine(to, x1, y1, x2, colour);
  HLine(to, x1, y2, x2, colour);
  VLine(to, x1, y1, y2, colour);
  VLine(to, x2, y1, y2, colour);
}

bool SameName(const char* a, const char* b) {
  // Two null names are not equal either, and strcmp must not be given a null.
  if (!a || !b) return false;
  return std::strcmp(a, b) == 0;
}
