// A short notice drawn over whatever screen is showing ("Saved: Sunset"), so that a save, a
// failure or a kept puzzle is always told. It lasts a number of presented frames, not a clock
// time, so headless runs see it exactly as a player does.
#pragma once

#include <cstdint>
#include <string_view>

// About 3 s at the frame timer's 66 ms.
constexpr int kNoticeFrames = 45;

// Shows `text` (at most one line; longer text is cut) for `frames` frames; replaces any notice.
void ShowNotice(std::string_view text, int frames = kNoticeFrames);
void ClearNotice();
// True when `text` would show whole: within the length kept and the widest slip.
bool NoticeFits(std::string_view text);
// The text now shown, or null when there is none.
const char* CurrentNotice();
// The frame to present: `frame` itself when no notice shows, else a copy of it with the notice
// drawn over, so that the back buffer (and a screenshot of it) never holds the notice. Counts one
// frame of the notice off.
const uint16_t* WithNotice(const uint16_t* frame);
