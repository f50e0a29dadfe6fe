// A short notice drawn over whatever screen is showing ("Saved: Sunset"), so that a save, a
// failure or a kept puzzle is always told. It lasts a number of presented frames, not a clock
// time, so headless runs see it exactly as a player does.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class FontCache;
struct PixelLayout;

// About 3 s at the frame timer's 66 ms.
constexpr int kNoticeFrames = 45;

class Notice {
 public:
  // Shows `text` (at most one line; longer text is cut) for `frames` frames; replaces any notice.
  void Show(std::string_view text, int frames = kNoticeFrames);
  void Clear();
  // True when `text` would show whole: within the length kept and the widest slip.
  bool Fits(std::string_view text, FontCache& fonts) const;
  // The text now shown, or null when there is none.
  const char* Current() const;
  // The frame to present: `frame` itself when no notice shows, else a copy of it with the notice
  // drawn over in `layout` with `fonts`, so that the back buffer (and a screenshot of it) never
  // holds the notice. Counts one frame of the notice off unless `counts` is false (a frame between
  // ticks, so that the notice lasts as long however fast the pointer drags).
  const uint16_t* Over(const uint16_t* frame, const PixelLayout& layout, FontCache& fonts, bool counts = true);

 private:
  char text_[96] = "";
  int framesLeft_ = 0;
  std::unique_ptr<uint16_t[]> copy_;  // the presented frame while a notice shows
};

