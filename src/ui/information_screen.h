// The information screen: the settings and hint counts of the puzzle on the table.
#pragma once

#include <string>

#include "ui/button_bar.h"
#include "ui/screen.h"

namespace ui {
class InformationScreen : public ScreenHandler {
 public:
  explicit InformationScreen(const Services& s);
  void Open() override;
  void ResetButtons() override { buttons_.Reset(); }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnRightUp(int, int) override { Leave(); }
  void OnKeyUp(Key key) override;

 private:
  void Leave();

  Services s_;
  ButtonBar buttons_;
  // "Picture: NAME" as it fits its row, and the puzzle (entry and pack) it was made for.
  std::string pictureLine_;
  std::string lineFor_;
};
}  // namespace ui
