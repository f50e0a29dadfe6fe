// The large table's frame along the window's edges, in the classic frame's art: the top bar with
// the Menu knob and the progress at the left and the level badge at the right, and the thin bars
// at the sides and the bottom. The classic art is drawn once into the 800 x 600 back buffer and
// stretched to any window by repeating its middle; the knob keeps its place in the top-left
// corner, the badge its place in the top-right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/window_box.h"
#include "platform/events.h"

class Canvas;
class PuzzleApp;
class GlassPicture;

class FeltFrame {
 public:
  static constexpr int kTop = 28, kLeft = 40, kRight = 8, kBottom = 8;

  struct Look {
    std::string progress;          // the top bar's text
    GlassPicture* badge = nullptr;  // the level
    bool hover = false;             // the pointer over the knob: the bar says "Menu"
    int knobFrame = 0;              // 1 while pressed or the menus are open
    bool operator==(const Look&) const = default;
  };

  // Makes the art for a w x h window when the look or the size changed; true then (every strip is
  // to be drawn again).
  bool Update(PuzzleApp& app, const Look& look, int w, int h);
  // Writes the frame's pixels inside `boxes` into the canvas.
  void DrawOver(Canvas& canvas, const std::vector<WindowBox>& boxes) const;
  // The four strips, in window pixels.
  std::vector<WindowBox> Strips() const;
  // The knob answers at window pixel (wx, wy).
  bool KnobHit(PuzzleApp& app, int wx, int wy) const;
  // The buttons on the top bar between the progress and the title: each does what its key does.
  struct Button {
    const char* text;
    Key key;
    WindowBox box;  // in window pixels
  };
  static const std::vector<Button>& Buttons();
  // The key of the button at window pixel (wx, wy), or Key::None.
  Key ButtonAt(int wx, int wy) const;
  // Forgets the art (a new display layout, the resources made again).
  void Forget() { width_ = 0; }

 private:
  int width_ = 0, height_ = 0;
  Look look_;
  std::vector<uint32_t> source_;  // 800 x 600: the classic frame drawn, 0xFFRRGGBB
  std::vector<int> mapX_, mapY_;  // per window column and row, the source's
};
