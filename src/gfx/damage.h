// What has been drawn into the back buffer since a given moment, as a log of a few boxes. The kept
// table layer puts back only what was drawn over it, and the display tells the presenter where a
// frame may differ from the one before, so that an unchanged tick costs what its changes cost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/blit.h"
#include "platform/platform.h"

class DamageLog {
 public:
  using Mark = uint64_t;
  // At most this many boxes since the last mark; beyond, the two that grow least are merged.
  static constexpr size_t kMaxOpen = 16;
  // The boxes kept for readers; a mark older than them is no longer known.
  static constexpr size_t kCapacity = 256;

  // Logs the box [x0, x1) x [y0, y1), clipped to the frame; an empty box is dropped. Boxes since
  // the last mark are merged where that adds no area.
  void Add(int x0, int y0, int x1, int y1);
  // The present end of the log; what is added later is never merged into what came before.
  Mark Now();
  // The boxes added since `mark` (they cover everything drawn since), or false when the log no
  // longer knows: too much since, or Forget. The boxes stay valid until the next Add.
  bool Since(Mark mark, FrameChanges& out) const;
  // The frame changed beyond the log's knowledge: every mark taken before is unknown.
  void Forget();

 private:
  std::vector<PresentRect> boxes_;
  uint64_t first_ = 1;  // the mark of boxes_[0]; 0 is never a known mark
  size_t open_ = 0;     // boxes_[open_..] were added since the last mark
};

// Logs a box drawn into `to` when the target has a log (the back buffer); drawing elsewhere is
// not logged.
void NoteDrawn(const DrawTarget& to, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
inline void NoteDrawn(const DrawTarget& to, const PresentRect& r) { NoteDrawn(to, r.x, r.y, r.x + r.w, r.y + r.h); }
