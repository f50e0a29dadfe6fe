// The damage log of the back buffer; see damage.h.
#include "gfx/damage.h"

#include <algorithm>

#include "gfx/blit.h"

namespace {
int64_t Area(const PresentRect& r) { return int64_t{r.w} * r.h; }

PresentRect Union(const PresentRect& a, const PresentRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return PresentRect{x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const PresentRect& outer, const PresentRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The area a union adds beyond the two boxes (negative where they overlap).
int64_t Growth(const PresentRect& a, const PresentRect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }
}  // namespace

void DamageLog::Add(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, kScreenWidth), y1 = std::min(y1, kScreenHeight);
  if (x0 >= x1 || y0 >= y1) return;
  PresentRect box{x0, y0, x1 - x0, y1 - y0};
  for (size_t i = open_; i < boxes_.size(); ++i)
    if (Contains(boxes_[i], box)) return;
  // Boxes whose union with it adds no area (those it covers, too) are merged into it, again and
  // again, so that the pieces of one group become one box.
  for (size_t i = open_; i < boxes_.size();) {
    if (Growth(box, boxes_[i]) <= 0) {
      box = Union(box, boxes_[i]);
      boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
      i = open_;
    } else {
      ++i;
    }
  }
  boxes_.push_back(box);
  while (boxes_.size() - open_ > kMaxOpen) {
    size_t bi = open_, bj = open_ + 1;
    int64_t best = INT64_MAX;
    for (size_t i = open_; i < boxes_.size(); ++i)
      for (size_t j = i + 1; j < boxes_.size(); ++j)
        if (const int64_t g = Growth(boxes_[i], boxes_[j]); g < best) best = g, bi = i, bj = j;
    boxes_[bi] = Union(boxes_[bi], boxes_[bj]);
    boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  if (boxes_.size() > kCapacity) {
    // The oldest half goes; no open box is among them, as kMaxOpen is well under half.
    const size_t drop = boxes_.size() - kCapacity / 2;
    boxes_.erase(boxes_.begin(), boxes_.begin() + static_cast<std::ptrdiff_t>(drop));
    first_ += drop;
    open_ -= std::min(open_, drop);
  }
}

DamageLog::Mark DamageLog::Now() {
  open_ = boxes_.size();
  return first_ + boxes_.size();
}

bool DamageLog::Since(Mark mark, FrameChanges& out) const {
  if (mark < first_ || mark > first_ + boxes_.size()) return false;
  const size_t from = static_cast<size_t>(mark - first_);
  out.rects = boxes_.data() + from;
  out.count = boxes_.size() - from;
  return true;
}

void DamageLog::Forget() {
  // One past the end as well, so that a mark taken just before is unknown too.
  first_ += boxes_.size() + 1;
  boxes_.clear();
  open_ = 0;
}

void NoteDrawn(const DrawTarget& to, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (!to.pixels || !to.damage) return;
  const auto clampX = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kScreenWidth)); };
  const auto clampY = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kScreenHeight)); };
  to.damage->Add(clampX(x0), clampY(y0), clampX(x1), clampY(y1));
}
