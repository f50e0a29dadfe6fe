// A screen whose pointer input is its button bar's: moves highlight, a left release clicks, and
// its buttons go to rest with the rest of the menus. Its keyboard focus visits the stops the
// screen gives it (its buttons, and its lists or fields). Screens with lists or fields add to this.
#pragma once

#include <initializer_list>
#include <vector>

#include "ui/button_bar.h"
#include "ui/key_focus.h"
#include "ui/screen.h"

namespace ui {
class ButtonScreen : public ScreenHandler {
 public:
  void ResetButtons() override { buttons_.Reset(); }
  // The bar changes with the pointer only.
  bool NeedsTicks() const override { return false; }

 protected:
  ButtonScreen(KeyNavigation& keys, std::initializer_list<Button> buttons, ButtonBar::Acts acts = ButtonBar::Acts::First)
      : buttons_(buttons, acts), focus_(keys) {}
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnKeyDown(Key key, bool shift) override { focus_.KeyDown(key, shift); }
  // Enter and Space on the focused control; a screen's own keys (Escape) come first.
  void OnKeyUp(Key key) override { focus_.KeyUp(key); }

  // The bar's button with this image as a focus stop (one of the bar's, always).
  FocusStop Stop(Animation* const* image) const {
    const Button* b = buttons_.Find(image);
    return b ? ButtonStop(*b) : FocusStop{};
  }

  ButtonBar buttons_;
  KeyFocus focus_;
};
}  // namespace ui
