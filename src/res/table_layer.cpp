// The kept table layer; see table_layer.h.
#include "res/table_layer.h"

#include <cstring>

#include "gfx/blit.h"
#include "platform/platform.h"
#include "res/picture.h"

namespace {
constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
}

void LayerKey::Add(const Picture* p) {
  // A null pointer is mixed in too, so a picture that is absent still alters the key.
  Add(static_cast<const void*>(p));
  if (!p) return;
  // Buffers count by address, not by content: pixels rewritten in place leave the key as it was.
  Add(p->IsLoaded() ? 1u : 0u);
  Add(p->GetPixels());
  Add(p->GetPalette());
  Add(reinterpret_cast<const void*>(p->GetDrawRoutine()));
  if (const Placement* at = p->GetPlacement()) {
    // Going through uint32_t stops a negative y from sign-extending over x: x = 1, y = -1 packs to
    // 0x00000001FFFFFFFF.
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->x)) << 32 | static_cast<uint32_t>(at->y));
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->offsetX)) << 32 | static_cast<uint32_t>(at->offsetY));
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->width)) << 32 | static_cast<uint32_t>(at->height));
  }
}

bool TableLayer::Restore(uint64_t key, uint16_t* frame, DamageLog* log) {
  if (!valid_ || key != key_ || !frame) return false;
  FrameChanges drawn;
  // The mark in `since_` only has meaning for the same frame and log it was taken with.
  if (frame == frame_ && log && log == log_ && log->Since(since_, drawn)) {
    boxes_.assign(drawn.rects, drawn.rects + drawn.count);  // noting what is put back adds to the log
    for (const PresentRect& box : boxes_) {
      Copy(frame, box);
      log->Add(box.x, box.y, box.x + box.w, box.y + box.h);
    }
  } else {
    Copy(frame, PresentRect{0, 0, kScreenWidth, kScreenHeight});
    if (log) log->Add(0, 0, kScreenWidth, kScreenHeight);
  }
  frame_ = frame;
  log_ = log;
  // Taken after the logging above, so the next call does not count these copies as new drawing.
  since_ = log ? log->Now() : 0;
  return true;
}

void TableLayer::Copy(uint16_t* frame, const PresentRect& box) const {
  // Full-width rows lie end to end, so one copy does: at width 800, y = 10 starts at pixel 8000.
  if (box.x == 0 && box.w == kScreenWidth) {
    const size_t at = static_cast<size_t>(box.y) * kScreenWidth;
    std::memcpy(frame + at, pixels_.get() + at, static_cast<size_t>(box.h) * kScreenWidth * sizeof(uint16_t));
    return;
  }
  for (int y = box.y; y < box.y + box.h; ++y) {
    const size_t at = static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(box.x);
    std::memcpy(frame + at, pixels_.get() + at, static_cast<size_t>(box.w) * sizeof(uint16_t));
  }
}

void TableLayer::Keep(uint64_t key, const uint16_t* frame, DamageLog* log) {
  if (!frame) return;
  // Allocated once and reused; `valid_` is set only below, so Restore never copies from a null
  // buffer.
  if (!pixels_) pixels_.reset(new uint16_t[kPixels]);
  std::memcpy(pixels_.get(), frame, kPixels * sizeof(uint16_t));
  key_ = key;
  valid_ = true;
  frame_ = frame;
  log_ = log;
  since_ = log ? log->Now() : 0;
}
