// Where the 800 x 600 art (menus, dialogs, the classic table) lies in a window of any size: at the
// largest whole-number scale that fits, centred, so that it stays sharp; in a window smaller than
// the table, shrunk to the largest box of the table's shape, centred.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

struct TablePlacement {
  PresentRect box;  // in window pixels
  int scale = 1;    // the whole-number scale; 0 when shrunk
  bool Shrunk() const { return scale == 0; }
};

inline TablePlacement PlaceTable(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  const int scale = std::min(w / kScreenWidth, h / kScreenHeight);
  if (scale >= 1) {
    const int bw = kScreenWidth * scale, bh = kScreenHeight * scale;
    return TablePlacement{PresentRect{(w - bw) / 2, (h - bh) / 2, bw, bh}, scale};
  }
  if (int64_t{w} * kScreenHeight > int64_t{h} * kScreenWidth) {
    const int bw = std::max(1, static_cast<int>(int64_t{h} * kScreenWidth / kScreenHeight));
    return TablePlacement{PresentRect{(w - bw) / 2, 0, bw, h}, 0};
  }
  const int bh = std::max(1, static_cast<int>(int64_t{w} * kScreenHeight / kScreenWidth));
  return TablePlacement{PresentRect{0, (h - bh) / 2, w, bh}, 0};
}

// The table point under window pixel (wx, wy), clamped to the table.
inline void WindowToTable(const TablePlacement& p, int wx, int wy, int& x, int& y) {
  const int64_t dx = int64_t{wx} - p.box.x, dy = int64_t{wy} - p.box.y;
  // Floor division, so that a pixel left of or above the box clamps to the edge.
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  x = static_cast<int>(std::clamp<int64_t>(floorDiv(dx * kScreenWidth, p.box.w), 0, kScreenWidth - 1));
  y = static_cast<int>(std::clamp<int64_t>(floorDiv(dy * kScreenHeight, p.box.h), 0, kScreenHeight - 1));
}

// The window pixel that stands for table point (x, y): the centre of its square when scaled up,
// the first window pixel that maps to it when shrunk (a point that none maps to gives the next).
inline void TableToWindow(const TablePlacement& p, int x, int y, int& wx, int& wy) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  if (!p.Shrunk()) {
    wx = p.box.x + x * p.scale + p.scale / 2;
    wy = p.box.y + y * p.scale + p.scale / 2;
    return;
  }
  wx = p.box.x + static_cast<int>(std::min<int64_t>((int64_t{x} * p.box.w + kScreenWidth - 1) / kScreenWidth, p.box.w - 1));
  wy = p.box.y + static_cast<int>(std::min<int64_t>((int64_t{y} * p.box.h + kScreenHeight - 1) / kScreenHeight, p.box.h - 1));
}
