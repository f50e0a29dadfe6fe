// The information screen: the settings and hint counts of the puzzle on the table.
#pragma once

#include <string>

#include "ui/button_screen.h"
#include "ui/screen.h"

namespace ui {
class InformationScreen : public ButtonScreen {
 public:
  explicit InformationScreen(const Services& s);
  void Open() override;

 protected:
  void OnTick(int x, int y) override;
  void OnRightUp(int, int) override { Leave(); }
  void OnKeyUp(Key key) override;

 private:
  void Leave();

  Services s_;
  // "Picture: NAME" as it fits its row, and the puzzle (entry and pack) it was made for.
  std::string pictureLine_;
  std::string lineFor_;
};
}  // namespace ui
