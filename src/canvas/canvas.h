// A window-sized frame of 32-bit pixels (0xFFRRGGBB), drawn at the window's own resolution.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Canvas {
 public:
  // Makes the frame w x h (each at least 1), keeping nothing of what it held.
  void Resize(int w, int h);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  // Fills the part of the box that lies in the frame.
  void Fill(int x, int y, int w, int h, uint32_t colour);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};
