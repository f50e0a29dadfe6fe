// The main menu over the table, and the exit confirmation that asks before the game ends.
#pragma once

#include "ui/button_bar.h"
#include "ui/screen.h"

namespace ui {
class MainMenuScreen : public ScreenHandler {
 public:
  explicit MainMenuScreen(const Services& s);
  void ResetButtons() override { buttons_.Reset(); }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnKeyUp(uint32_t key) override;

 private:
  Services s_;
  ButtonBar buttons_;
};

class SaveScreen;

class ExitScreen : public ScreenHandler {
 public:
  // `save` is the save dialog its Save opens, which then ends the game once it has saved.
  ExitScreen(const Services& s, SaveScreen& save);
  void Open() override;
  void ResetButtons() override { buttons_.Reset(); }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnKeyUp(uint32_t key) override;

 private:
  // Back to the menu while the table is empty, else to the puzzle.
  void GoBack();
  void QuitWithoutSaving();

  Services s_;
  SaveScreen& save_;
  ButtonBar buttons_;
};

}  // namespace ui
