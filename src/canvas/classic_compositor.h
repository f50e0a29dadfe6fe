// Puts the 800 x 600 art (menus, dialogs, scenes: the classic back buffer) over a window-sized
// frame: at the largest whole-number scale that fits, centred and sharp (nearest), or shrunk
// smoothly (area-averaged) in a window smaller than the table; and maps window pixels back to
// table points, so that pointer events reach the classic screens where their art is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/canvas.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/table_placement.h"

class ClassicCompositor {
 public:
  // The art's place in a w x h window, and the back buffer's pixel layout.
  void Configure(const PixelLayout& layout, int w, int h);
  const TablePlacement& Placement() const { return placement_; }

  // Draws the parts of `back` (800 x 600 in the configured layout) that `changes` bound (null:
  // all of it) into `canvas`, placed for the canvas's size (Configure follows it when it differs),
  // and appends the window boxes it wrote to `written`. Only the art's box is written.
  void Compose(const uint16_t* back, const FrameChanges* changes, Canvas& canvas, std::vector<PresentRect>& written);

  // The table point under a window pixel, clamped to the table.
  void ToTable(int wx, int wy, int& x, int& y) const { WindowToTable(placement_, wx, wy, x, y); }
  // The window pixel that stands for a table point.
  void ToWindow(int x, int y, int& wx, int& wy) const { TableToWindow(placement_, x, y, wx, wy); }

 private:
  // Source taps of one destination pixel along an axis: `count` weights from `first`, out of 256.
  struct Tap {
    int first = 0;
    int count = 0;
    int weights = 0;  // index into the axis's weight list
  };
  struct Axis {
    std::vector<Tap> taps;
    std::vector<uint16_t> weight;
  };
  static void MakeAxis(Axis& axis, int source, int dest);
  void ScaleWhole(const uint16_t* back, const PresentRect& r, Canvas& canvas, std::vector<PresentRect>& written);
  void Shrink(const uint16_t* back, const PresentRect& r, Canvas& canvas, std::vector<PresentRect>& written);

  TablePlacement placement_ = PlaceTable(kScreenWidth, kScreenHeight);
  int width_ = kScreenWidth, height_ = kScreenHeight;
  PixelLayout layout_;
  std::vector<uint32_t> colours_;  // 0xFFRRGGBB of every 16-bit pixel value
  bool coloursFor_ = false;        // colours_ match layout_
  Axis xs_, ys_;                   // when shrunk
  std::vector<uint32_t> row_;      // one scaled row
  std::vector<uint32_t> sums_[3];  // vertical sums per channel, one per source column
};
