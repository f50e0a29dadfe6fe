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
  Add(static_cast<const void*>(p));
  if (!p) return;
  Add(p->IsLoaded() ? 1u : 0u);
  Add(p->GetPixels());
  Add(p->GetPalette());
  Add(reinterpret_cast<const void*>(p->GetDrawRoutine()));
  if (const Placement* at = p->GetPlacement()) {
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->x)) << 32 | static_cast<uint32_t>(at->y));
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->offsetX)) << 32 | static_cast<uint32_t>(at->offsetY));
    Add(static_cast<uint64_t>(static_cast<uint32_t>(at->width)) << 32 | static_cast<uint32_t>(at->height));
  }
}

bool TableLayer::Restore(uint64_t key, uint16_t* frame) const {
  if (!valid_ || key != key_ || !frame) return false;
  std::memcpy(frame, pixels_.get(), kPixels * sizeof(uint16_t));
  return true;
}

void TableLayer::Keep(uint64_t key, const uint16_t* frame) {
  if (!frame) return;
  if (!pixels_) pixels_.reset(new uint16_t[kPixels]);
  std::memcpy(pixels_.get(), frame, kPixels * sizeof(uint16_t));
  key_ = key;
  valid_ = true;
}
