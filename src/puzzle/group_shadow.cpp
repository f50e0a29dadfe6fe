/*
 * Darkens the screen around a group by multiplying surface pixels in place with factors kept in
 * the lead. Each draw compares the kept entry with the group's size, turn, lead id and palette,
 * and Make rebuilds it only when one differs. Make marks the pixels the group covers, blurs a
 * shifted copy of that mask and stores what shows outside the group as horizontal runs. Positions
 * are relative to the lead's corner, so moving a group costs no rebuild. As the multiply reads
 * back the surface, a second draw over the same pixels darkens them again.
 */
#include "puzzle/group_shadow.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "puzzle/piece.h"

namespace {
struct Look {
  int dx, dy;    // offset of the shadow
  int radius;    // of each of the two box blurs
  int strength;  // darkest shade, in 32nds taken away
};
// Strength 13 leaves at least 32 - 13 = 19 parts of 32 of a pixel, strength 12 leaves 20.
constexpr Look kResting{2, 2, 1, 13};
constexpr Look kLifted{6, 7, 2, 12};

// Two passes of a box blur of `radius` along rows and along columns, in place; values 0..255.
void Blur(std::vector<int>& v, int w, int h, int radius) {
  // Sums must read unblurred neighbours, so each row or column is built here and then copied back.
  std::vector<int> line(static_cast<size_t>(std::max(w, h)));
  const int span = 2 * radius + 1;
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y) {
      int* row = v.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        int sum = 0;
        // Cells beyond the edge add nothing but still count in the divisor. With radius 1 a lone
        // 255 becomes 85, 85, 85 along a row, and after a second row pass 28, 56, 85, 56, 28.
        for (int k = -radius; k <= radius; ++k) sum += (x + k >= 0 && x + k < w) ? row[x + k] : 0;
        line[static_cast<size_t>(x)] = sum / span;
      }
      std::copy(line.begin(), line.begin() + w, row);
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        int sum = 0;
        for (int k = -radius; k <= radius; ++k)
          sum += (y + k >= 0 && y + k < h) ? v[static_cast<size_t>(y + k) * w + x] : 0;
        line[static_cast<size_t>(y)] = sum / span;
      }
      for (int y = 0; y < h; ++y) v[static_cast<size_t>(y) * w + x] = line[static_cast<size_t>(y)];
    }
  }
}

void Make(GroupShadow& out, const Piece& lead, const uint16_t* palette, const Look& look) {
  const PieceShape& ls = *lead.shape;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const Piece* m = &lead; m; m = m->next.get()) {
    if (!m->shape || !m->shape->pixels) continue;
    const PieceShape& s = *m->shape;
    left = std::min(left, s.x);
    top = std::min(top, s.y);
    right = std::max(right, s.x + s.width);
    bottom = std::max(bottom, s.y + s.height);
  }
  out.runs.clear();
  out.factors.clear();
  if (left >= right || top >= bottom) return;
  // Two passes reach 2 * radius pixels out, and one more keeps the rim empty. A resting group 40
  // wide gets 40 + 2 * 3 + 2 = 48 columns.
  const int margin = 2 * look.radius + 1;
  const int ox = left - margin, oy = top - margin;
  const int w = right - left + 2 * margin + look.dx, h = bottom - top + 2 * margin + look.dy;
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
  for (const Piece* m = &lead; m; m = m->next.get()) {
    if (!m->shape || !m->shape->pixels) continue;
    const PieceShape& s = *m->shape;
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c)
        if (palette[s.pixels[static_cast<size_t>(r) * s.width + c]] != 0)
          covered[static_cast<size_t>(s.y + r - oy) * w + (s.x + c - ox)] = 1;
  }
  std::vector<int> shade(covered.size(), 0);
  // Only the shade is shifted; `covered` stays at the group's true place, since it later decides
  // which pixels are left alone.
  for (int y = look.dy; y < h; ++y)
    for (int x = look.dx; x < w; ++x)
      shade[static_cast<size_t>(y) * w + x] = covered[static_cast<size_t>(y - look.dy) * w + (x - look.dx)] * 255;
  Blur(shade, w, h, look.radius);
  out.left = ox - ls.x;
  out.top = oy - ls.y;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w;) {
      auto dark = [&](int cx) {
        const size_t i = static_cast<size_t>(y) * w + cx;
        // Integer division drops faint shades: at strength 13, shade 19 gives 247 / 255 = 0 and
        // gets no run, while shade 20 gives 1.
        return covered[i] ? 0 : shade[i] * look.strength / 255;
      };
      if (dark(x) == 0) {
        ++x;
        continue;
      }
      GroupShadow::Run run{y, x, 0, static_cast<int32_t>(out.factors.size())};
      for (int d; x < w && (d = dark(x)) != 0; ++x) out.factors.push_back(static_cast<uint8_t>(32 - d));
      run.length = static_cast<int32_t>(out.factors.size()) - run.offset;
      out.runs.push_back(run);
    }
  }
  // These four fields are the key that DrawGroupShadow compares; a new input to Make has to be
  // added in both places.
  out.groupSize = lead.groupSize;
  out.turn = ls.turn;
  out.leadId = ls.id;
  out.palette = palette;
}
}  // namespace

void DrawGroupShadow(const DrawTarget& to, const Piece& lead, const uint16_t* palette, bool lifted, const PixelLayout& layout) {
  uint16_t* surface = to.pixels;
  if (!surface || !palette || !lead.shape) return;
  std::unique_ptr<GroupShadow>& kept = lead.shadows[lifted ? 1 : 0];
  const PieceShape& ls = *lead.shape;
  if (!kept || kept->groupSize != lead.groupSize || kept->turn != ls.turn || kept->leadId != ls.id ||
      kept->palette != palette) {
    if (!kept) kept.reset(new (std::nothrow) GroupShadow);
    if (!kept) return;
    Make(*kept, lead, palette, lifted ? kLifted : kResting);
  }
  // The three channels spread over 32 bits with room between them, so one multiply scales all.
  const PixelLayout& l = layout;
  // With masks 0xF800, 0x07E0 and 0x001F, blue sits at bits 0-4, red at 11-15 and green at 21-26.
  // A factor of at most 31 adds five bits, so no product runs into the next channel.
  const uint32_t spread = static_cast<uint32_t>(l.greenMask) << 16 | l.redMask | l.blueMask;
  const int64_t left = int64_t{ls.x} + kept->left;
  const int64_t top = int64_t{ls.y} + kept->top;
  const uint8_t* factors = kept->factors.data();
  int64_t boxX0 = kScreenWidth, boxY0 = kScreenHeight, boxX1 = 0, boxY1 = 0;  // what is darkened
  for (const GroupShadow::Run& run : kept->runs) {
    const int64_t y = top + run.row;
    if (y < 0 || y >= kScreenHeight) continue;
    const int64_t x0 = left + run.start;
    const int64_t from = std::max<int64_t>(x0, 0);
    // Inside the loop this `to` hides the draw target of the same name.
    const int64_t to = std::min<int64_t>(x0 + run.length, kScreenWidth);
    if (from < to) {
      boxX0 = std::min(boxX0, from), boxX1 = std::max(boxX1, to);
      boxY0 = std::min(boxY0, y), boxY1 = std::max(boxY1, y + 1);
    }
    uint16_t* dst = surface + y * kScreenWidth;
    for (int64_t x = from; x < to; ++x) {
      const uint32_t p = dst[x];
      uint32_t wide = (p | p << 16) & spread;
      // The index counts from the unclipped start, so a run starting at -3 uses its fourth factor
      // at column 0. The shift divides by 32 and the mask clears the fractions: 31 * 19 >> 5 = 18.
      wide = ((wide * factors[run.offset + (x - x0)]) >> 5) & spread;
      dst[x] = static_cast<uint16_t>(wide | wide >> 16);
    }
  }
  NoteDrawn(to, boxX0, boxY0, boxX1, boxY1);
}
