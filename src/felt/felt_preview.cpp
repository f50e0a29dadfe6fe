// The floating preview: shown in the window's top-right corner, moved within the window, and
// magnified about the point under the wheel.
#include <algorithm>
#include <cmath>

#include "felt/felt_check.h"
#include "felt/felt_table.h"

namespace felt {

namespace {
constexpr int32_t kPreviewMargin = 8;  // window pixels from the window's edges, at first
constexpr int32_t kLeastPreview = 16;
constexpr int32_t kMostMagnify = 4 * 1024;
constexpr int32_t kMaxNotches = 16;

bool Same(const Preview& a, const Preview& b) {
  return a.shown == b.shown && a.box == b.box && a.magnify == b.magnify && a.centre == b.centre;
}

// The box inside the window: no bigger than it, moved in.
Box InWindow(Box b, int32_t windowW, int32_t windowH) {
  b.w = std::clamp(b.w, 1, windowW);
  b.h = std::clamp(b.h, 1, windowH);
  b.x = std::clamp(b.x, 0, windowW - b.w);
  b.y = std::clamp(b.y, 0, windowH - b.h);
  return b;
}

int32_t Shifted(int32_t v, int32_t d) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, -kMaxCoordinate, kMaxCoordinate));
}
}  // namespace

bool FeltTable::ShowPreview(bool shown, int32_t windowW, int32_t windowH) {
  if (!HasPuzzle() || windowW <= 0 || windowH <= 0) return false;
  Preview p = state_.preview;
  p.shown = shown;
  if (shown && (p.box.w <= 0 || p.box.h <= 0)) {
    int32_t w = std::max(kLeastPreview, windowW / 5);
    int32_t h = static_cast<int32_t>(std::max<int64_t>(1, int64_t{w} * state_.pictureH / state_.pictureW));
    if (h > windowH / 2) {  // a tall picture in a wide window
      h = std::max(1, windowH / 2);
      w = static_cast<int32_t>(std::max<int64_t>(1, int64_t{h} * state_.pictureW / state_.pictureH));
    }
    p.box = {windowW - w - kPreviewMargin, kPreviewMargin, w, h};
    p.magnify = 1024;
    p.centre = {512, 512};
  }
  if (shown) p.box = InWindow(p.box, windowW, windowH);
  if (Same(p, state_.preview)) return false;
  SetPreview(p);
  return true;
}

bool FeltTable::MovePreview(int32_t dx, int32_t dy, int32_t windowW, int32_t windowH) {
  if (!state_.preview.shown || windowW <= 0 || windowH <= 0) return false;
  Preview p = state_.preview;
  p.box = InWindow({Shifted(p.box.x, dx), Shifted(p.box.y, dy), p.box.w, p.box.h}, windowW, windowH);
  if (Same(p, state_.preview)) return false;
  SetPreview(p);
  return true;
}

bool FeltTable::MagnifyPreview(int32_t notches, int32_t x, int32_t y) {
  const Preview& was = state_.preview;
  if (!HasPuzzle() || !was.shown || !was.box.Contains(x, y) || notches == 0) return false;
  Preview p = was;
  // Each notch is a factor of the square root of two: 1x to 4x in four.
  const double factor = std::pow(std::sqrt(2.0), std::clamp(notches, -kMaxNotches, kMaxNotches));
  p.magnify = static_cast<int32_t>(std::clamp<double>(std::lround(std::max(was.magnify, 1) * factor), 1024, kMostMagnify));
  // The picture's size in the box at a magnification, as the view fits it (window pixels).
  const double fit = std::min(static_cast<double>(p.box.w) / state_.pictureW, static_cast<double>(p.box.h) / state_.pictureH);
  const auto centreOf = [&](int32_t c, int32_t at, int32_t lo, int32_t size, int32_t picture) {
    const double before = picture * fit * std::max(was.magnify, 1) / 1024.0;
    const double after = picture * fit * p.magnify / 1024.0;
    const double off = at - (lo + size / 2.0);                // from the box's centre
    const double under = c / 1024.0 + off / before;           // the picture point under (x, y)
    const double half = size / (2.0 * after);                 // half the picture shown
    const double centre = half >= 0.5 ? 0.5 : std::clamp(under - off / after, half, 1.0 - half);
    return static_cast<int32_t>(std::lround(centre * 1024));
  };
  p.centre = {centreOf(was.centre.x, x, p.box.x, p.box.w, state_.pictureW),
              centreOf(was.centre.y, y, p.box.y, p.box.h, state_.pictureH)};
  if (Same(p, was)) return false;
  SetPreview(p);
  return true;
}

}  // namespace felt
