// The menus from the keyboard: Tab and Shift+Tab (and, once the focus shows, the arrows) move a
// focus from control to control of a screen, and the release of Enter or Space acts on it. The
// focus shows only from the first Tab on and a pointer move hides it again, so that a screen used
// with the mouse looks and answers exactly as it always did.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/events.h"

class Animation;
class Display;
class LayerKey;

namespace ui {
struct Button;

// What every menu screen shares: whether the focus shows, and the frame ticks that time the
// type-ahead of the lists (ticks, not the clock, so that a scripted run always does the same).
struct KeyNavigation {
  bool shown = false;
  uint32_t ticks = 0;
  uint32_t awakeUntil = 0;  // the tick count below which the game keeps its ticks coming
};

// Inclusive bounds, as the screens' hot areas are given.
struct FocusBox {
  int left = 0, top = 0, right = -1, bottom = -1;
};

// A control the focus can rest on.
struct FocusStop {
  // Where the ring goes; false while the control is not there (its image not loaded).
  std::function<bool(FocusBox&)> where;
  // Enter or Space.
  std::function<void()> act;
  // Null: always enabled. The focus passes over a disabled stop.
  std::function<bool()> enabled = nullptr;
  // A key going down while the stop has the focus: true when the control used it (a list's
  // arrows), so that it does not move the focus too.
  std::function<bool(Key)> key = nullptr;
  // A button's image: shown highlighted while it has the focus, as under the pointer.
  Animation* const* lit = nullptr;
};

// The box of an image as it lies now; false when it is not loaded.
bool ImageBox(Animation* const* image, FocusBox& box);
// A button of a bar as a stop: its image, its action, its enabling.
FocusStop ButtonStop(const Button& b);

class KeyFocus {
 public:
  explicit KeyFocus(KeyNavigation& nav) : nav_(nav) {}

  // The screen's stops in the order Tab visits them; `initial` has the focus when it opens.
  void SetStops(std::vector<FocusStop> stops, int initial = 0);
  bool Shown() const { return nav_.shown; }
  // The stop with the focus: the current one, or the next enabled one after it when it is
  // disabled; -1 when no stop is enabled.
  int Current() const;
  // Back to the initial stop (the screen opens).
  void Reset() { current_ = initial_; }
  // A key going down: Tab and Shift+Tab show the focus, and move it once it shows; while it
  // shows, the focused control may use the key, else the arrows move the focus (Left and Up
  // back). True when the key was used.
  bool KeyDown(Key k, bool shift);
  // A key's release: Enter or Space acts on the focused control while the focus shows.
  bool KeyUp(Key k);
  // While the focus shows: the focused button's image highlighted, the other stops' at rest.
  void Light() const;
  // The ring around the focused control, while the focus shows.
  void Draw(Display& display) const;
  // What Light and Draw make of the frame.
  void AddKey(LayerKey& key) const;

 private:
  bool Enabled(int i) const;
  void Step(int direction);

  KeyNavigation& nav_;
  std::vector<FocusStop> stops_;
  int current_ = 0;
  int initial_ = 0;
};

// Draws the focus ring around `box`: two pixels in the gold of a highlighted button.
void DrawFocusRing(Display& display, const FocusBox& box);
}  // namespace ui
