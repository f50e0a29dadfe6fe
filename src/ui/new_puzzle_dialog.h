// The new-puzzle dialog: the list of pictures with its preview, scrolled by the arrows, a click on
// a row or on the scroll bar; "n_open" cuts the selected picture into a new puzzle.
#pragma once

#include "ui/button_screen.h"
#include "ui/list_keys.h"
#include "ui/picture_list.h"
#include "ui/screen.h"

namespace ui {
class NewPuzzleScreen : public ButtonScreen {
 public:
  explicit NewPuzzleScreen(const Services& s);
  // The buttons at rest and the list built from the packs.
  void Open() override;
  void Drop() override { pictures_.Free(); }

  PictureList& Pictures() { return pictures_; }
  const PictureList& Pictures() const { return pictures_; }

 protected:
  void OnTick(int x, int y) override;
  void OnLeftDown(int x, int y) override;
  void OnWheel(int notches, int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  void Cancel();
  void StartSelected();

  Services s_;
  PictureList pictures_;
  TypeAhead typed_;
};
}  // namespace ui
