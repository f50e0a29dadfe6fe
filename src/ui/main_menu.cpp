// The main menu over the table, and the exit confirmation that asks before the game ends.
#include "ui/main_menu.h"

#include <initializer_list>

#include "ui/dimmed.h"

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/dialogs.h"
#include "ui/help_text.h"
#include "ui/number_field.h"
#include "ui/picture_list.h"
#include "ui/saved_list.h"

namespace {
bool Over(Animation* button, const ScreenInput& in) { return button && button->HitTest(in.x, in.y) != nullptr; }

void Highlight(Animation* button, bool on) {
  if (button) button->SetFrame(on ? 1 : 0);
}

void Draw(Picture* p) {
  if (p) p->Draw();
}

void CloseGame(PuzzleApp& app) {
  app.GoTo(Screen::Idle);
  Platform().PostMessage(msg::Close, 0, 0);
}

void ToExitConfirmation(PuzzleApp& app) {
  Highlight(app.res.exitcancel, false);
  Highlight(app.res.exitno, false);
  Highlight(app.res.exityes, false);
  app.GoTo(Screen::Exit);
}

// A frame of the table with `draw` over it, from `pictures`: while nothing it is drawn from
// changes, the frame kept last is put back (only what was drawn over it since) instead.
template <typename DrawOver>
void DrawOverTable(PuzzleApp& app, std::initializer_list<Picture*> pictures, DrawOver draw) {
  LayerKey key = app.TableFrameKey();
  for (Picture* p : pictures) key.Add(p);
  key.Add(!app.table.HasPuzzle() ? 1u : 0u);
  uint16_t* frame = TheDisplay().BackPixels();
  if (!frame || !app.menuLayer.Restore(key.Value(), frame)) {
    app.DrawTable();
    draw();
    if (frame) app.menuLayer.Keep(key.Value(), frame);
  }
  TheDisplay().Flip();
}

// Back from the exit confirmation: to the menu while the table is empty, else to the puzzle.
void GoBack(PuzzleApp& app) {
  if (!app.table.HasPuzzle()) {
    app.GoTo(Screen::MainMenu);
  } else {
    app.GoTo(Screen::Play);
    app.LeaveMainMenu();
  }
}
}  // namespace

int32_t MainMenuHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      DrawOverTable(app, {r.k_exit, r.k_help, r.k_open, r.k_new, r.k_info, r.k_save}, [&] {
        for (Animation* b : {r.k_exit, r.k_help, r.k_open, r.k_new}) Draw(b);
        // Without a game there is nothing to save or to tell about: those two look asleep.
        for (Animation* b : {r.k_info, r.k_save}) !app.table.HasPuzzle() ? ui::DrawDimmed(b) : Draw(b);
      });
      break;
    case msg::MouseMove:
      for (Animation* b : {r.k_exit, r.k_help, r.k_open, r.k_new}) Highlight(b, Over(b, in));
      Highlight(r.k_info, Over(r.k_info, in) && app.table.HasPuzzle());
      Highlight(r.k_save, Over(r.k_save, in) && app.table.HasPuzzle());
      break;
    case msg::LeftUp:
      // Every button under the pointer acts in turn; the screen installed last stays.
      if (Over(r.k_exit, in)) ToExitConfirmation(app);
      if (Over(r.k_help, in)) OpenHelpScreen(app);
      if (Over(r.k_open, in)) OpenOpenDialog(app);
      if (Over(r.k_save, in) && app.table.HasPuzzle()) OpenSaveDialog(app);
      if (Over(r.k_new, in)) OpenNewPuzzleDialog(app);
      if (Over(r.k_info, in) && app.table.HasPuzzle()) OpenInformationScreen(app);
      break;
    case msg::KeyUp:
      if (in.wParam != key::Escape) break;
      if (!app.table.HasPuzzle()) {
        app.LeaveMainMenu();
        CloseGame(app);
      } else {
        app.GoTo(Screen::Play);
        app.LeaveMainMenu();
      }
      break;
    default:
      break;
  }
  return 0;
}

int32_t ExitHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      DrawOverTable(app, {r.exitfon, r.exitcancel, r.exityes, r.exitno}, [&] {
        Draw(r.exitfon);
        for (Animation* b : {r.exitcancel, r.exityes, r.exitno}) Draw(b);
      });
      break;
    case msg::MouseMove:
      Highlight(r.exitcancel, Over(r.exitcancel, in));
      Highlight(r.exitno, Over(r.exitno, in));
      Highlight(r.exityes, Over(r.exityes, in) && app.table.HasPuzzle());
      break;
    case msg::LeftUp:
      if (Over(r.exitcancel, in)) {
        GoBack(app);
      } else if (Over(r.exitno, in)) {
        app.resume.Clear(app.table);  // the player chose to let this puzzle go
        app.GoTo(Screen::Idle);
        app.LeaveMainMenu();
        Platform().PostMessage(msg::Close, 0, 0);
      } else if (Over(r.exityes, in) && app.table.HasPuzzle()) {
        app.ResetButtons();
        OpenSaveDialog(app);
      }
      break;
    case msg::KeyUp:
      if (in.wParam == key::Escape) GoBack(app);
      break;
    default:
      break;
  }
  return 0;
}

bool CloseNeedsConfirmation(const PuzzleApp& app) {
  return app.table.HasPuzzle() && app.screen() != Screen::Idle && app.screen() != Screen::Exit;
}

void OpenExitConfirmation(PuzzleApp& app) {
  if (!app.menusOpen) app.EnterMainMenu();
  // The close button can come from inside a dialog; going back from here leads to the puzzle or
  // the menu, never into that dialog again, so its lists go now.
  FreePictureList(app.pictures);
  FreeSavedList(app.saved);
  FreeHelpText(app.help);
  CloseNumberField(app);
  ToExitConfirmation(app);
}
