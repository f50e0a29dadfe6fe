// Finds the parts of an 800 x 600 frame that differ from the frame shown last, as a few rectangles,
// so that a presenter scales and pushes only those.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

class ChangeTracker {
 public:
  static constexpr int kTileWidth = 32;
  static constexpr int kTileHeight = 16;

  ChangeTracker();

  // The rectangles of `frame` (800 x 600, rows of 800 pixels) that differ from the frame kept last,
  // in table pixels, disjoint and at most tile-aligned larger than the change; the kept frame takes
  // them over. The first frame after Reset is one rectangle covering everything. An unchanged frame
  // costs one compare and yields nothing. With `changes`, the frame is only compared inside those
  // boxes: outside them it must equal the kept frame.
  const std::vector<PresentRect>& Update(const uint16_t* frame, const FrameChanges* changes = nullptr);
  // Forgets the kept frame (its pixels on screen are gone).
  void Reset() { valid_ = false; }
  // The frame kept last, or null after Reset.
  const uint16_t* Kept() const { return valid_ ? kept_.data() : nullptr; }

 private:
  void MarkTiles(const uint16_t* frame);
  // The same, looking only at the tiles that the boxes touch.
  void MarkTiles(const uint16_t* frame, const FrameChanges& changes);
  void CollectRects();

  std::vector<uint16_t> kept_;
  std::vector<uint8_t> dirty_;  // one byte per tile, 1 = changed
  std::vector<uint8_t> looked_;  // one byte per tile, 1 = inside the boxes given
  std::vector<PresentRect> rects_;
  bool valid_ = false;
};
