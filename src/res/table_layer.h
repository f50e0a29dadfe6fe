// The table under the active group changes only when something on it changes, while every tick
// redraws the whole frame. The layer keeps the last one drawn with a key made of everything it
// was drawn from, so that an unchanged table costs a copy of what was drawn over it since instead
// of a redraw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/damage.h"
#include "platform/platform.h"

class Picture;

// A running 64-bit hash of the values a drawing depends on.
class LayerKey {
 public:
  void Add(uint64_t v) {
    h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
    h_ *= 0xFF51AFD7ED558CCDull;
  }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  // A resource object: what it draws from and where.
  void Add(const Picture* p);
  uint64_t Value() const { return h_ ^ (h_ >> 33); }

 private:
  uint64_t h_ = 0x84222325CBF29CE4ull;
};

class TableLayer {
 public:
  // Copies the kept layer into the frame when it was drawn from the same key: into a frame with a
  // damage log (`log`, the back buffer's) only the boxes drawn over it since it was kept or
  // restored last, when the log still knows them; else the whole frame. What is put back is
  // logged there.
  bool Restore(uint64_t key, uint16_t* frame, DamageLog* log);
  // Keeps the frame as drawn from `key`; `log` is the frame's damage log, if it has one.
  void Keep(uint64_t key, const uint16_t* frame, DamageLog* log);
  void Forget() { valid_ = false; }

 private:
  void Copy(uint16_t* frame, const PresentRect& box) const;

  std::unique_ptr<uint16_t[]> pixels_;
  uint64_t key_ = 0;
  bool valid_ = false;
  const uint16_t* frame_ = nullptr;  // the frame that equalled the layer at `since_`
  DamageLog* log_ = nullptr;          // that frame's log, when it has one
  DamageLog::Mark since_ = 0;
  std::vector<PresentRect> boxes_;
};
