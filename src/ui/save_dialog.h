// The save dialog: the thumbnail and name of the puzzle on the table; "s_save" writes it and play
// goes on, also when the dialog was reached from the exit confirmation.
#pragma once

#include "gfx/blit.h"
#include "ui/button_bar.h"
#include "ui/screen.h"

namespace ui {
class SaveScreen : public ScreenHandler {
 public:
  // Where the table's thumbnail is shown.
  static constexpr Placement kThumbnailRect{252, 212, 0, 0, 200, 150};

  explicit SaveScreen(const Services& s);
  void Open() override;
  void ResetButtons() override { buttons_.Reset(); }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnKeyUp(uint32_t key) override;

 private:
  void BackToPlay();
  void SaveAndPlay();

  Services s_;
  ButtonBar buttons_;
};
}  // namespace ui
