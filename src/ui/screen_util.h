// Small helpers the menu screens share: hit tests at an event's pointer position, button frames,
// drawing an image that may be missing, the cursor, and the way back from a dialog.
#pragma once

class PuzzleApp;

#include "app/globals.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/picture.h"

namespace ui {
// True when the event's pointer position lies on an opaque pixel of the image.
inline bool Over(Picture* p, const ScreenInput& in) { return p && p->HitTest(in.x, in.y) != nullptr; }

inline void Highlight(Animation* button, bool on) {
  if (button) button->SetFrame(on ? 1 : 0);
}

inline void Draw(Picture* p) {
  if (p) p->Draw();
}

inline void ShowCursor(Cursor c) {
  if (HasPlatform()) Platform().SetCursor(c);
}

// Inclusive bounds, as the hot areas of the option boxes and limit fields are given.
inline bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x <= right && y >= top && y <= bottom;
}
// Leaves a dialog: back to the main menu while the table is empty (its images stay loaded, its
// buttons at rest), else out of the menus to the puzzle.
void ReturnFromDialog(PuzzleApp& app);
}  // namespace ui
