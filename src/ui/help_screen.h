// The help screen: the help text, 30 lines a page, paged by its buttons, the keys and the wheel,
// with a marker that shows how far down the page is.
#pragma once

#include "ui/button_bar.h"
#include "ui/help_text.h"
#include "ui/screen.h"

namespace ui {
class HelpScreen : public ScreenHandler {
 public:
  explicit HelpScreen(const Services& s);
  // The buttons at rest and the text read from the game's folder.
  void Open() override;
  void ResetButtons() override { buttons_.Reset(); }
  void Drop() override { FreeHelpText(help_); }

  HelpState& Help() { return help_; }
  const HelpState& Help() const { return help_; }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnRightUp(int, int) override { Leave(); }
  void OnKeyUp(uint32_t key) override;
  void OnWheel(int notches, int x, int y) override;

 private:
  void Leave();
  void NextPage();
  void PreviousPage();

  Services s_;
  HelpState help_;
  ButtonBar buttons_;
};
}  // namespace ui
