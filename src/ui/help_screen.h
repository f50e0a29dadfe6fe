// The help screen: the help text, 30 lines a page, paged by its buttons, the keys and the wheel,
// with a marker that shows how far down the page is.
#pragma once

#include "ui/button_screen.h"
#include "ui/help_text.h"
#include "ui/screen.h"

namespace ui {
class HelpScreen : public ButtonScreen {
 public:
  explicit HelpScreen(const Services& s);
  // The buttons at rest and the text read from the game's folder.
  void Open() override;
  void Drop() override { FreeHelpText(help_); }

  HelpState& Help() { return help_; }
  const HelpState& Help() const { return help_; }

 protected:
  void OnTick(int x, int y) override;
  void OnRightUp(int, int) override { Leave(); }
  void OnKeyDown(Key key, bool shift) override;
  void OnKeyUp(Key key) override;
  void OnWheel(int notches, int x, int y) override;

 private:
  void Leave();
  void NextPage();
  void PreviousPage();
  void LastPage();

  Services s_;
  HelpState help_;
};
}  // namespace ui
