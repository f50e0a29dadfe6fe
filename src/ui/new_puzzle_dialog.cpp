// The new-puzzle dialog: the list of pictures with its preview, scrolled by the arrows, a click on
// a row or on the scroll bar; "n_open" cuts the selected picture into a new puzzle.
#include <cstring>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/dialogs.h"
#include "ui/puzzle_keeping.h"
#include "ui/main_menu.h"
#include "ui/number_field.h"
#include "ui/picture_list.h"
#include "ui/screen_util.h"
#include "ui/scroll_list.h"

using ui::Draw;
using ui::Highlight;
using ui::Over;
using ui::ShowCursor;

namespace {
void CopyName(char (&to)[16], const char* from) {
  std::memset(to, 0, sizeof to);
  for (size_t i = 0; from && i < 15 && from[i]; ++i) to[i] = from[i];
}

void Cancel(PuzzleApp& app) {
  FreePictureList(app.pictures);
  ui::ReturnFromDialog(app);
}

void ToOptions(PuzzleApp& app) {
  Highlight(app.res.opt_exit, false);
  Highlight(app.res.opt_pazl, false);
  CloseNumberField(app);
  app.GoTo(Screen::Options);
}

void StartSelected(PuzzleApp& app) {
  if (!app.pictures.sel) return;
  ShowCursor(WaitCursor);
  // The puzzle in progress goes into the saved list first; one that cannot be saved stays.
  if (!KeepBeforeReplacing(app)) {
    ShowCursor(ArrowCursor);
    return;
  }
  app.table.DiscardPuzzle();
  app.StartPuzzle(app.pictures.selIndex);
  if (!app.table.HasPuzzle()) {
    // The picture or the cut could not be used: the old puzzle is gone, so the menu comes back
    // over an empty table.
    FreePictureList(app.pictures);
    app.ResetButtons();
    app.GoTo(Screen::MainMenu);
    ShowCursor(ArrowCursor);
    return;
  }
  app.LeaveMainMenu();
  FreePictureList(app.pictures);
  ShowCursor(ArrowCursor);
  app.GoTo(Screen::Play);
}
}  // namespace

int32_t NewPuzzleHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      app.DrawTable();
      for (Picture* p : {static_cast<Picture*>(r.n_fon), static_cast<Picture*>(r.n_cancel),
                         static_cast<Picture*>(r.n_open), static_cast<Picture*>(r.n_opt)})
        Draw(p);
      TheDisplay().SetTextBackMode(1);
      ui::DrawList(app.pictures, r.n_pointer_u, r.n_pointer_d, r.n_pointer, app.previewRect);
      TheDisplay().Flip();
      break;
    case msg::MouseMove: {
      for (Animation* b : {r.n_opt, r.n_cancel, r.n_open}) Highlight(b, Over(b, in));
      ui::HighlightListArrows(in, app.pictures, r.n_pointer_u, r.n_pointer_d);
      break;
    }
    case msg::LeftDown:
      ui::PressList(in, app.pictures, app.res.n_pointer_u, app.res.n_pointer_d);
      break;
    case msg::LeftUp:
      if (Over(r.n_cancel, in))
        Cancel(app);
      else if (Over(r.n_opt, in))
        ToOptions(app);
      else if (Over(r.n_open, in) && app.pictures.head)
        StartSelected(app);
      break;
    case msg::MouseWheel:
      ui::ScrollList(app.pictures, ui::WheelRows(in));
      break;
    case msg::KeyUp:
      if (in.wParam == key::Escape) Cancel(app);
      break;
    default:
      break;
  }
  return 0;
}

void OpenNewPuzzleDialog(PuzzleApp& app) {
  ResourceSet& r = app.res;
  for (Animation* b : {r.n_cancel, r.n_open, r.n_pointer_d, r.n_pointer_u, r.n_opt}) Highlight(b, false);
  ShowCursor(WaitCursor);
  BuildPictureList(app.pictures);
  ShowCursor(ArrowCursor);
  app.GoTo(Screen::NewPuzzle);
}
