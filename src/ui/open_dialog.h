// The open dialog: the list of saved puzzles with the selected one's thumbnail; "l_load" puts the
// selected puzzle on the table.
#pragma once

#include <string>

#include "ui/button_screen.h"
#include "ui/list_keys.h"
#include "ui/saved_list.h"
#include "ui/screen.h"

namespace ui {
class OpenScreen : public ButtonScreen {
 public:
  explicit OpenScreen(const Services& s);
  // The buttons at rest and the list built from the data folder.
  void Open() override;
  void Drop() override { saved_.Free(); }

  // Opens the selected save onto the table. A save that would replace unsaved moves of the
  // puzzle on the table (the same puzzle's own save) asks first unless `replaceUnsaved`.
  void OpenSelected(bool replaceUnsaved);

  SavedList& Saved() { return saved_; }
  const SavedList& Saved() const { return saved_; }

 protected:
  void OnTick(int x, int y) override;
  void OnLeftDown(int x, int y) override;
  void OnWheel(int notches, int x, int y) override;
  void OnKeyUp(Key key) override;

 private:
  void Cancel();
  void OpenLarge(const std::string& name);

  Services s_;
  SavedList saved_;
  TypeAhead typed_;
};
}  // namespace ui
