// The new-puzzle dialog: the list of pictures with its preview, scrolled by the arrows, a click on
// a row or on the scroll bar; "n_open" cuts the selected picture into a new puzzle.
#pragma once

#include "ui/button_bar.h"
#include "ui/picture_list.h"
#include "ui/screen.h"

namespace ui {
class NewPuzzleScreen : public ScreenHandler {
 public:
  explicit NewPuzzleScreen(const Services& s);
  // The buttons at rest and the list built from the packs.
  void Open() override;
  void ResetButtons() override { buttons_.Reset(); }
  void Drop() override { pictures_.Free(); }

  PictureList& Pictures() { return pictures_; }
  const PictureList& Pictures() const { return pictures_; }

 protected:
  void OnTick(int x, int y) override;
  void OnPointerMove(int x, int y) override { buttons_.Highlight(x, y); }
  void OnLeftDown(int x, int y) override;
  void OnLeftUp(int x, int y) override { buttons_.Click(Button::On::Release, x, y); }
  void OnWheel(int notches, int x, int y) override;
  void OnKeyUp(uint32_t key) override;

 private:
  void Cancel();
  void StartSelected();

  Services s_;
  PictureList pictures_;
  ButtonBar buttons_;
};
}  // namespace ui
