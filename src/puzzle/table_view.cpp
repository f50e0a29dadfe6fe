// The table's view; see table_view.h. What it keeps between frames (the colour runs of a shape,
// the shadow of a group) lives beside the pieces as caches that the rules never read.
#include "puzzle/table_view.h"

#include <algorithm>
#include <new>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "puzzle/group_shadow.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "puzzle/selection_look.h"
#include "res/puzzle_picture.h"

namespace {
constexpr int64_t kScreenW = kScreenWidth;
constexpr int64_t kScreenH = kScreenHeight;

Placement MemberPlacement(const PieceShape& s) { return Placement{s.x, s.y, s.offsetX, s.offsetY, s.width, s.height}; }

// Fills the shape's drawing cache for `palette`; false when there is no memory for it.
bool PrepareColours(const PieceShape& s, const uint16_t* palette) {
  if (!s.colours) {
    s.colours.reset(new (std::nothrow) uint16_t[s.PixelCount()]);
    if (!s.colours) return false;
  }
  s.runs.clear();
  uint16_t* out = s.colours.get();
  int32_t used = 0;
  for (int r = 0; r < s.height; ++r) {
    const uint8_t* src = s.pixels + static_cast<size_t>(r) * s.width;
    for (int c = 0; c < s.width;) {
      if (palette[src[c]] == 0) {
        ++c;
        continue;
      }
      PieceShape::Run run{r, c, 0, used};
      for (; c < s.width && palette[src[c]] != 0; ++c) out[used++] = palette[src[c]];
      run.length = used - run.offset;
      s.runs.push_back(run);
    }
  }
  s.coloursPalette = palette;
  return true;
}

// A short copy inlined: most runs are a few dozen pixels, where a call costs more than the copy.
inline void CopyColours(uint16_t* __restrict dst, const uint16_t* __restrict src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = src[i];
}

// Copies the opaque runs of one shape into the surface, clipped to the screen.
void DrawShape(const DrawTarget& to, const PieceShape& s, const uint16_t* palette) {
  uint16_t* surface = to.pixels;
  if (!surface || !s.pixels || s.width <= 0 || s.height <= 0) return;
  if (s.coloursPalette != palette && !PrepareColours(s, palette)) {
    BlitIndexedTransparent(to, MemberPlacement(s), palette, s.pixels);
    return;
  }
  const int64_t left = int64_t{s.x} + s.offsetX;
  const int64_t top = int64_t{s.y} + s.offsetY;
  if (left >= kScreenW || top >= kScreenH || left + s.width <= 0 || top + s.height <= 0) return;
  NoteDrawn(to, left, top, left + s.width, top + s.height);
  const uint16_t* colours = s.colours.get();
  for (const PieceShape::Run& run : s.runs) {
    const int64_t y = top + run.row;
    if (y < 0 || y >= kScreenH) continue;
    const int64_t x0 = left + run.start;
    const int64_t from = std::max<int64_t>(x0, 0);
    const int64_t to = std::min<int64_t>(x0 + run.length, kScreenW);
    if (from >= to) continue;
    CopyColours(surface + y * kScreenW + from, colours + run.offset + (from - x0), static_cast<int>(to - from));
  }
}
}  // namespace

void DrawGroup(const DrawTarget& to, const Piece& group, const uint16_t* palette) {
  if (!palette) return;
  for (const Piece* m = &group; m; m = m->next.get()) {
    if (m->shape) DrawShape(to, *m->shape, palette);
  }
}

void DrawTray(const DrawTarget& to, const PieceTray& tray, const uint16_t* palette, const PixelLayout& layout) {
  const Placement& rect = tray.Rect();
  const int x0 = rect.x;
  const int y0 = rect.y;
  const int x1 = rect.x + rect.width - 1;
  const int y1 = rect.y + rect.height - 1;
  FillRect(to, x0, y0, x1, y1, tray.BodyColour());
  FillRect(to, x0, y0 - 2, x1, y0 - 1, tray.FrameColour());
  FillRect(to, x0, y1 + 1, x1, y1 + 2, tray.FrameColour());
  FillRect(to, x0 - 2, y0, x0 - 1, y1, tray.FrameColour());
  FillRect(to, x1 + 1, y0, x1 + 2, y1, tray.FrameColour());
  FillRect(to, x0 - 2, y0 - 2, x0, y0, tray.CornerColour());
  FillRect(to, x1, y0 - 2, x1 + 2, y0, tray.CornerColour());
  FillRect(to, x1, y1, x1 + 2, y1 + 2, tray.CornerColour());
  FillRect(to, x0 - 2, y1, x0, y1 + 2, tray.CornerColour());
  for (int i = tray.Count() - 1; i >= 0; --i) {
    const Piece& g = *tray.Group(i);
    DrawGroupShadow(to, g, palette, false, layout);  // so that the heap reads piece by piece
    DrawGroup(to, g, palette);
  }
}

void DrawTableLayer(const PuzzleTable& table, Display& display) {
  const DrawTarget to = display.Target();
  const uint16_t* palette = table.Palette();
  for (int i = table.LooseCount() - 1; i >= 1; --i) {
    const Piece& g = *table.Loose(i);
    DrawGroupShadow(to, g, palette, false, display.Layout());
    DrawGroup(to, g, palette);
  }
  // Over the loose groups, as it is hit before them: a group lying over the tray buries none of
  // its pieces.
  DrawTray(to, table.Tray(), palette, display.Layout());
}

void DrawTableTop(const PuzzleTable& table, Display& display) {
  const DrawTarget to = display.Target();
  // Drawing changes nothing of the picture; resource objects draw through a non-const call.
  if (table.PictureShown() && table.Picture()) const_cast<PuzzlePicture*>(table.Picture())->Draw(to);
  const Piece* active = table.Active();
  if (!active) return;
  DrawGroupShadow(to, *active, table.Palette(), table.Held(), display.Layout());  // lifted while it follows the pointer
  DrawGroup(to, *active, table.Palette());
}

void DrawSelection(const PuzzleTable& table, bool banding, Display& display) {
  const DrawTarget to = display.Target();
  const PuzzleTable::Rect& r = table.SelectRect();
  if (banding && table.SelectionCount() == 0) {
    FrameRect(to, r.left, r.top, r.right, r.bottom, 0xFFFF);
    return;
  }
  FrameRect(to, r.left, r.top, r.right, r.bottom, 0xFFFF);
  TintRect(to, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, display.Layout());
  for (int i = table.SelectionCount() - 1; i >= 0; --i) DrawGroup(to, *table.Selected(i), table.Palette());
}
