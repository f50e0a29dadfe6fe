// The question the open dialog asks before a save replaces the puzzle on the table that holds
// moves not yet saved: keep the table's puzzle under another name (the save dialog), discard it
// and open the save, or go back to the list. Nothing changes on the table until it is answered.
#pragma once

#include "ui/button_screen.h"
#include "ui/screen.h"

namespace ui {
class OpenScreen;
class SaveScreen;

class ReplaceScreen : public ButtonScreen {
 public:
  ReplaceScreen(const Services& s, OpenScreen& open, SaveScreen& save);
  void Open() override;

 protected:
  void OnTick(int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  void Back();
  void SaveUnderAnotherName();

  Services s_;
  OpenScreen& open_;
  SaveScreen& save_;
};
}  // namespace ui
