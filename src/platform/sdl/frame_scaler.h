// Scales parts of the 16-bit 800 x 600 table into a box of a window surface of 16 or 32 bits a
// pixel, nearest or smooth (bilinear), so that a changed part costs only its own pixels. The
// vector path and the plain one write the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/change_tracker.h"

// Where each channel of a destination pixel sits; `opaque` is or-ed into every pixel (alpha).
struct SurfaceLayout {
  int bytesPerPixel = 4;  // 2 or 4
  int redShift = 16, greenShift = 8, blueShift = 0;
  int redBits = 8, greenBits = 8, blueBits = 8;
  uint32_t opaque = 0;
};

enum class ScaleFilter { Nearest, Smooth };
enum class ScalePath { Plain, Vector };

class FrameScaler {
 public:
  // Draws the table into the box (x, y, w, h) of the destination, w and h at least 1.
  void Configure(const PixelMasks& source, const SurfaceLayout& dest, const PresentRect& box, ScaleFilter filter);

  // Writes every destination pixel of the box whose value depends on a pixel of `changed` (table
  // pixels) and returns that part, in destination pixels (empty for an empty change).
  PresentRect Scale(const uint16_t* frame, const PresentRect& changed, uint8_t* dest, int pitch,
                  ScalePath path = ScalePath::Vector);
  // The part Scale would write for `changed`, without writing it.
  PresentRect Reach(const PresentRect& changed) const;

  const PresentRect& Box() const { return box_; }
  ScaleFilter Filter() const { return filter_; }

 private:
  struct Axis {
    std::vector<int> first;      // source index of each destination index
    std::vector<uint8_t> weight; // weight of the next source index, 0..128
    int Begin(int source, int reach) const;
  };
  static void MakeAxis(Axis& axis, int sourceSize, int destSize, ScaleFilter filter);
  void ScalePlain(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch) const;
  void ScaleNearest(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch);
  void ScaleSmooth(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch);
  // One source row's pixels [from, to) as 8-bit channels, one array per channel.
  void ExpandRow(const uint16_t* row, int from, int to);
  // The horizontal blend of source row `y` for destination columns [x0, x1) into `slot`.
  void BlendRow(const uint16_t* frame, int y, int x0, int x1, int slot);

  struct Channel {
    int shift;  // of the channel's lowest bit in the 16-bit source
    int bits;   // 5 or 6
  };
  Channel source_[3] = {{11, 5}, {5, 6}, {0, 5}};
  SurfaceLayout dest_;
  PresentRect box_;
  ScaleFilter filter_ = ScaleFilter::Nearest;
  Axis xs_, ys_;

  // Scratch rows of the vector path.
  std::vector<uint16_t> planes_[3];
  std::vector<uint32_t> packed_;
  std::vector<uint64_t> wide_;
  std::vector<uint32_t> gathered_;
  std::vector<uint16_t> blended_[2][3];
  int blendedRow_[2] = {-1, -1};
};
