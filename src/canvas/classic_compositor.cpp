// The classic art over a window-sized frame; see classic_compositor.h.
#include "canvas/classic_compositor.h"

#include <algorithm>
#include <cstring>

namespace {
bool SameLayout(const PixelLayout& a, const PixelLayout& b) {
  return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

// One channel spread to 0..255 as the headless shot does, so that both show the same colours.
uint32_t Spread(uint16_t pixel, uint16_t mask) {
  // A zero mask has no set bit, so the search below would never end.
  if (!mask) return 0;
  int low = 0;
  while (!((mask >> low) & 1)) ++low;
  const uint32_t max = static_cast<uint32_t>(mask >> low);
  const uint32_t v = static_cast<uint32_t>(pixel & mask) >> low;
  // Half of max is added to round to nearest: with a 5-bit mask, 16 becomes (4080 + 15) / 31 =
  // 132, and the full 31 becomes 255.
  return (v * 255 + max / 2) / max;
}

// The part of `r` inside the table, or an empty box.
PresentRect ClipToTable(const PresentRect& r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + std::max(r.w, 0), kScreenWidth), y1 = std::min(r.y + std::max(r.h, 0), kScreenHeight);
  if (x1 <= x0 || y1 <= y0) return PresentRect{};
  return PresentRect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void ClassicCompositor::Configure(const PixelLayout& layout, int w, int h) {
  // A resize alone keeps the colour table; only a different pixel layout rebuilds its 65536
  // entries, one for every 16-bit value.
  if (!coloursFor_ || !SameLayout(layout, layout_)) {
    layout_ = layout;
    colours_.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
      const uint16_t v = static_cast<uint16_t>(p);
      colours_[p] = 0xFF000000u | Spread(v, layout.redMask) << 16 | Spread(v, layout.greenMask) << 8 |
                    Spread(v, layout.blueMask);
    }
    coloursFor_ = true;
  }
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  placement_ = PlaceTable(width_, height_);
  if (placement_.Shrunk()) {
    MakeAxis(xs_, kScreenWidth, placement_.box.w);
    MakeAxis(ys_, kScreenHeight, placement_.box.h);
  }
}

// Destination pixel d covers source [d * source, (d + 1) * source) in units of 1/dest source
// pixels; each source pixel weighs its overlap. Weights are rounded on the running total, so
// that every pixel's sum to exactly 256 and a flat colour stays flat.
void ClassicCompositor::MakeAxis(Axis& axis, int source, int dest) {
  // From 800 to 600, pixel 0 covers 0 to 800 in these units: source 0 brings the running total to
  // 192 and source 1 completes 256, so the weights are 192 and 64. Pixel 1 starts at source 1
  // again, with 128 and 128.
  axis.taps.assign(static_cast<size_t>(dest), Tap{});
  axis.weight.clear();
  for (int d = 0; d < dest; ++d) {
    const int64_t begin = int64_t{d} * source, end = begin + source;
    Tap& tap = axis.taps[static_cast<size_t>(d)];
    tap.first = static_cast<int>(begin / dest);
    tap.weights = static_cast<int>(axis.weight.size());
    int given = 0;
    for (int s = tap.first; s < source && int64_t{s} * dest < end; ++s) {
      const int64_t covered = std::min(end, int64_t{s + 1} * dest) - begin;
      const int total = static_cast<int>((covered * 256 + source / 2) / source);
      axis.weight.push_back(static_cast<uint16_t>(total - given));
      given = total;
      ++tap.count;
    }
  }
}

// Turns each changed table rectangle into canvas pixels and appends the area drawn, in canvas
// coordinates, to `written`, which is not cleared here. Null `changes` means the whole table; a
// list with count 0 draws nothing.
void ClassicCompositor::Compose(const uint16_t* back, const FrameChanges* changes, Canvas& canvas,
                                std::vector<PresentRect>& written) {
  if (!back || canvas.Width() < 1 || canvas.Height() < 1) return;
  // A canvas of another size would be drawn with a stale placement and axes, so they are made
  // again with the last layout.
  if (!coloursFor_ || canvas.Width() != width_ || canvas.Height() != height_)
    Configure(layout_, canvas.Width(), canvas.Height());
  auto one = [&](const PresentRect& given) {
    const PresentRect r = ClipToTable(given);
    if (r.w == 0) return;
    if (placement_.Shrunk())
      Shrink(back, r, canvas, written);
    else
      ScaleWhole(back, r, canvas, written);
  };
  if (!changes) {
    one(PresentRect{0, 0, kScreenWidth, kScreenHeight});
    return;
  }
  for (size_t i = 0; i < changes->count; ++i) one(changes->rects[i]);
}

// Each source pixel becomes a k x k block. With k = 2 a change 3 wide and 1 high fills 6 x 2
// canvas pixels; the widened row is built once in `row_` and copied k times, while k = 1 writes
// straight into the canvas.
void ClassicCompositor::ScaleWhole(const uint16_t* back, const PresentRect& r, Canvas& canvas,
                                   std::vector<PresentRect>& written) {
  const int k = placement_.scale;
  const int x0 = placement_.box.x + r.x * k, y0 = placement_.box.y + r.y * k, w = r.w * k;
  const uint32_t* colours = colours_.data();
  row_.resize(static_cast<size_t>(w));
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint16_t* src = back + static_cast<size_t>(y) * kScreenWidth + r.x;
    const int top = y0 + (y - r.y) * k;
    uint32_t* out = k == 1 ? canvas.Row(top) + x0 : row_.data();
    if (k == 1) {
      for (int x = 0; x < r.w; ++x) out[x] = colours[src[x]];
      continue;
    }
    for (int x = 0; x < r.w; ++x) std::fill_n(out + x * k, k, colours[src[x]]);
    for (int i = 0; i < k; ++i) std::memcpy(canvas.Row(top + i) + x0, out, static_cast<size_t>(w) * sizeof(uint32_t));
  }
  written.push_back(PresentRect{x0, y0, w, r.h * k});
}

// Works in two passes per destination row: the source rows under it are summed by weight into one
// line per channel, then that line's columns are summed for each pixel. `back` must hold the whole
// table, since pixels beside the change are read too.
void ClassicCompositor::Shrink(const uint16_t* back, const PresentRect& r, Canvas& canvas,
                               std::vector<PresentRect>& written) {
  const PresentRect& box = placement_.box;
  // Every destination pixel whose footprint touches the change is made again whole.
  const int dx0 = static_cast<int>(int64_t{r.x} * box.w / kScreenWidth);
  const int dy0 = static_cast<int>(int64_t{r.y} * box.h / kScreenHeight);
  // Starts round down and ends round up: at box width 600, a change at x 3 and 2 wide touches
  // destination columns 2 and 3.
  const int dx1 = std::min(box.w, static_cast<int>((int64_t{r.x + r.w} * box.w + kScreenWidth - 1) / kScreenWidth));
  const int dy1 = std::min(box.h, static_cast<int>((int64_t{r.y + r.h} * box.h + kScreenHeight - 1) / kScreenHeight));
  if (dx1 <= dx0 || dy1 <= dy0) return;
  const Tap& firstX = xs_.taps[static_cast<size_t>(dx0)];
  const Tap& lastX = xs_.taps[static_cast<size_t>(dx1 - 1)];
  // In that example the two columns draw on source columns 2 to 5, more than the 3 and 4 that
  // changed, so the wider range is summed.
  const int sx0 = firstX.first, sx1 = lastX.first + lastX.count;
  for (auto& s : sums_) s.resize(static_cast<size_t>(kScreenWidth));
  const uint32_t* colours = colours_.data();
  uint32_t* __restrict red = sums_[0].data();
  uint32_t* __restrict green = sums_[1].data();
  uint32_t* __restrict blue = sums_[2].data();
  for (int dy = dy0; dy < dy1; ++dy) {
    const Tap& ty = ys_.taps[static_cast<size_t>(dy)];
    std::fill(red + sx0, red + sx1, 0u);
    std::fill(green + sx0, green + sx1, 0u);
    std::fill(blue + sx0, blue + sx1, 0u);
    for (int i = 0; i < ty.count; ++i) {
      const uint32_t wy = ys_.weight[static_cast<size_t>(ty.weights + i)];
      if (wy == 0) continue;
      const uint16_t* src = back + static_cast<size_t>(ty.first + i) * kScreenWidth;
      for (int x = sx0; x < sx1; ++x) {
        const uint32_t c = colours[src[x]];
        red[x] += wy * ((c >> 16) & 0xFF);
        green[x] += wy * ((c >> 8) & 0xFF);
        blue[x] += wy * (c & 0xFF);
      }
    }
    uint32_t* out = canvas.Row(box.y + dy) + box.x;
    const uint16_t* weights = xs_.weight.data();
    for (int dx = dx0; dx < dx1; ++dx) {
      const Tap& tx = xs_.taps[static_cast<size_t>(dx)];
      // Both weight sets sum to 256, so a channel is scaled by 65536: at most 255 * 65536 + 32768,
      // which fits 32 bits. The shift by 16 undoes the scale, and 32768 is the half that rounds.
      uint32_t r = 32768, g = 32768, b = 32768;  // rounding
      for (int i = 0; i < tx.count; ++i) {
        const uint32_t wx = weights[tx.weights + i];
        const int sx = tx.first + i;
        r += wx * red[sx];
        g += wx * green[sx];
        b += wx * blue[sx];
      }
      out[dx] = 0xFF000000u | (r >> 16) << 16 | (g >> 16) << 8 | (b >> 16);
    }
  }
  written.push_back(PresentRect{box.x + dx0, box.y + dy0, dx1 - dx0, dy1 - dy0});
}
