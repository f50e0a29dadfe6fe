// The save dialog: the thumbnail and name of the puzzle on the table; "s_save" writes it and play
// goes on, or, when the dialog was reached from the exit confirmation, the game ends once saved.
#pragma once

#include <string>

#include "gfx/blit.h"
#include "save/saved_puzzle.h"
#include "ui/button_screen.h"
#include "ui/screen.h"

namespace ui {
class SaveScreen : public ButtonScreen {
 public:
  // Where the table's thumbnail is shown: the box a save's preview records.
  static constexpr Placement kThumbnailRect{saved_puzzle::kPreviewX, saved_puzzle::kPreviewY, 0, 0,
                                            saved_puzzle::kPreviewWidth, saved_puzzle::kPreviewHeight};

  explicit SaveScreen(const Services& s);
  void Open() override;
  void Drop() override {
    name_.clear();
    quitWhenSaved_ = false;
  }
  // The next save, once it succeeds, ends the game (the exit question's Save; until the dialog
  // is left).
  void QuitWhenSaved() { quitWhenSaved_ = true; }
  // The next save goes under `name` instead of the puzzle's own (until the dialog is left).
  void SaveAs(std::string name) { name_ = std::move(name); }

 protected:
  void OnTick(int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  void BackToPlay();
  void SaveAndPlay();

  Services s_;
  std::string name_;  // empty: the puzzle's own save name
  bool quitWhenSaved_ = false;
};
}  // namespace ui
