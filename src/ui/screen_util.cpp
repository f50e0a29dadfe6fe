// The way back from a dialog; see screen_util.h.
#include "ui/screen_util.h"

#include "app/puzzle_app.h"
#include "ui/main_menu.h"

namespace ui {
void ReturnFromDialog(PuzzleApp& app) {
  if (!app.table.HasPuzzle()) {
    app.ResetButtons();
    app.GoTo(Screen::MainMenu);
  } else {
    app.LeaveMainMenu();
    app.GoTo(Screen::Play);
  }
}
}  // namespace ui
