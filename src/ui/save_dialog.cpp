// The save dialog: shows the thumbnail and name of the puzzle on the table and saves it; both of
// its ways out return to the play screen.
#include "ui/save_dialog.h"

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/saved_puzzle.h"
#include "ui/dialogs.h"
#include "ui/puzzle_keeping.h"
#include "ui/screen_util.h"

namespace {
using ui::Draw;
using ui::Highlight;
using ui::Over;
using ui::ShowCursor;

void BackToPlay(PuzzleApp& app) {
  app.GoTo(Screen::Play);
  app.LeaveMainMenu();
}
}  // namespace

int32_t SaveHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      app.DrawTable();
      Draw(r.s_fon);
      Draw(r.s_cancel);
      Draw(r.s_save);
      if (app.thumbnail) Blit16(app.thumbnailRect, app.thumbnail.get());
      TheDisplay().DrawShadowText(256, 378, app.table.PuzzleName(), 0, 0);
      TheDisplay().Flip();
      break;
    case msg::MouseMove:
      Highlight(r.s_cancel, Over(r.s_cancel, in));
      Highlight(r.s_save, Over(r.s_save, in));
      break;
    case msg::LeftUp:
      if (Over(r.s_cancel, in)) {
        BackToPlay(app);
      } else if (Over(r.s_save, in)) {
        ShowCursor(WaitCursor);
        SaveWithNotice(app);  // a failed save leaves the earlier one and says why
        app.LeaveMainMenu();
        ShowCursor(ArrowCursor);
        app.GoTo(Screen::Play);
      }
      break;
    case msg::KeyUp:
      if (in.wParam == key::Escape) BackToPlay(app);
      break;
    default:
      break;
  }
  return 0;
}

void OpenSaveDialog(PuzzleApp& app) {
  Highlight(app.res.s_cancel, false);
  Highlight(app.res.s_save, false);
  app.GoTo(Screen::Save);
}
