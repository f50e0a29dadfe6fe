// The help screen: the help text, 30 lines a page, paged by its buttons, the keys and the wheel,
// with a marker that shows how far down the page is.
#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/dialogs.h"
#include "ui/help_text.h"
#include "ui/main_menu.h"
#include "ui/screen_util.h"

using ui::Draw;
using ui::Highlight;
using ui::Over;

namespace {
constexpr int kPage = help_text::kPageLines;

void Leave(PuzzleApp& app) {
  FreeHelpText(app.help);
  ui::ReturnFromDialog(app);
}

void NextPage(PuzzleApp& app) {
  if (app.help.top + kPage < app.help.lineCount) app.help.top += kPage;
}

void PreviousPage(PuzzleApp& app) {
  if (app.help.top >= kPage) app.help.top -= kPage;
}

void DrawPage(PuzzleApp& app) {
  const int full = app.help.lineCount / kPage * kPage;
  if (full > 0 && app.res.h_point) app.res.h_point->DrawAt(589, 299 + app.help.top * 64 / full);
  if (!app.help.lines) return;
  Display& d = TheDisplay();
  for (int i = 0; i < kPage && app.help.top + i < app.help.lineCount; ++i)
    d.DrawText(206, 108 + 14 * i, app.help.lines[app.help.top + i]);
}
}  // namespace

int32_t HelpHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      app.DrawTable();
      for (Picture* p : {static_cast<Picture*>(r.h_fon), static_cast<Picture*>(r.h_exit),
                         static_cast<Picture*>(r.h_up), static_cast<Picture*>(r.h_down)})
        Draw(p);
      DrawPage(app);
      TheDisplay().Flip();
      break;
    case msg::MouseMove:
      for (Animation* b : {r.h_exit, r.h_up, r.h_down}) Highlight(b, Over(b, in));
      break;
    case msg::LeftUp:
      if (Over(r.h_exit, in)) {
        Leave(app);
        break;
      }
      if (Over(r.h_up, in)) PreviousPage(app);
      if (Over(r.h_down, in)) NextPage(app);
      break;
    case msg::RightUp:
      Leave(app);
      break;
    case msg::KeyUp:
      // Down and Page Down go forward, as the lower button does; Up and Page Up go back.
      if (in.wParam == key::Escape)
        Leave(app);
      else if (in.wParam == key::Down || in.wParam == key::PageDown)
        NextPage(app);
      else if (in.wParam == key::Up || in.wParam == key::PageUp)
        PreviousPage(app);
      break;
    case msg::MouseWheel: {
      // A page a notch; a turn away from the player goes back.
      const int notches = WheelNotches(in.wParam);
      for (int i = 0; i < notches; ++i) PreviousPage(app);
      for (int i = 0; i > notches; --i) NextPage(app);
      break;
    }
    default:
      break;
  }
  return 0;
}

void OpenHelpScreen(PuzzleApp& app) {
  ResourceSet& r = app.res;
  for (Animation* b : {r.h_exit, r.h_up, r.h_down}) Highlight(b, false);
  LoadHelpText(app.help, ExeDirectory);
  app.GoTo(Screen::Help);
}
