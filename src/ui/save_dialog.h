// The save dialog: the thumbnail and name of the puzzle on the table; "s_save" writes it and play
// goes on, also when the dialog was reached from the exit confirmation.
#pragma once

#include <string>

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
  void Drop() override { name_.clear(); }
  // The next save goes under `name` instead of the puzzle's own (until the dialog is left).
  void SaveAs(std::string name) { name_ = std::move(name); }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnKeyUp(uint32_t key) override;

 private:
  void BackToPlay();
  void SaveAndPlay();

  Services s_;
  std::string name_;  // empty: the puzzle's own save name
  ButtonBar buttons_;
};
}  // namespace ui
