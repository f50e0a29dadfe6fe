// A screen whose pointer input is its button bar's: moves highlight, a left release clicks, and
// its buttons go to rest with the rest of the menus. Screens with lists or fields add to this.
#pragma once

#include <initializer_list>

#include "ui/button_bar.h"
#include "ui/screen.h"

namespace ui {
class ButtonScreen : public ScreenHandler {
 public:
  void ResetButtons() override { buttons_.Reset(); }
  // The bar changes with the pointer only.
  bool NeedsTicks() const override { return false; }

 protected:
  explicit ButtonScreen(std::initializer_list<Button> buttons, ButtonBar::Acts acts = ButtonBar::Acts::First)
      : buttons_(buttons, acts) {}
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }

  ButtonBar buttons_;
};
}  // namespace ui
