// The main menu over the table, and the exit confirmation that asks before the game ends.
#pragma once

#include "ui/button_screen.h"
#include "ui/screen.h"

namespace ui {
class MainMenuScreen : public ButtonScreen {
 public:
  explicit MainMenuScreen(const Services& s);

 protected:
  void OnTick(int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  Services s_;
};

class SaveScreen;

class ExitScreen : public ButtonScreen {
 public:
  // `save` is the save dialog its Save opens, which then ends the game once it has saved.
  ExitScreen(const Services& s, SaveScreen& save);
  void Open() override;

 protected:
  void OnTick(int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  // Back to the menu while the table is empty, else to the puzzle.
  void GoBack();
  void QuitWithoutSaving();

  Services s_;
  SaveScreen& save_;
};

}  // namespace ui
