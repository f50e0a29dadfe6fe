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

void HelpHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.event.type) {
    case EventType::Tick:
      app.DrawTable();
      for (Picture* p : {static_cast<Picture*>(r.h_fon), static_cast<Picture*>(r.h_exit),
                         static_cast<Picture*>(r.h_up), static_cast<Picture*>(r.h_down)})
        Draw(p);
      DrawPage(app);
      TheDisplay().Flip();
      break;
    case EventType::PointerMove:
      for (Animation* b : {r.h_exit, r.h_up, r.h_down}) Highlight(b, Over(b, in));
      break;
    case EventType::ButtonUp:
      if (in.event.button == MouseButton::Right) {
        Leave(app);
        break;
      }
      if (Over(r.h_exit, in)) {
        Leave(app);
        break;
      }
      if (Over(r.h_up, in)) PreviousPage(app);
      if (Over(r.h_down, in)) NextPage(app);
      break;
    case EventType::KeyUp:
      // Down and Page Down go forward, as the lower button does; Up and Page Up go back.
      if (in.event.key == Key::Escape)
        Leave(app);
      else if (in.event.key == Key::Down || in.event.key == Key::PageDown)
        NextPage(app);
      else if (in.event.key == Key::Up || in.event.key == Key::PageUp)
        PreviousPage(app);
      break;
    case EventType::Wheel: {
      // A page a notch; a turn away from the player goes back.
      const int notches = in.event.notches;
      for (int i = 0; i < notches; ++i) PreviousPage(app);
      for (int i = 0; i > notches; --i) NextPage(app);
      break;
    }
    default:
      break;
  }
}

void OpenHelpScreen(PuzzleApp& app) {
  ResourceSet& r = app.res;
  for (Animation* b : {r.h_exit, r.h_up, r.h_down}) Highlight(b, false);
  LoadHelpText(app.help, ExeDirectory);
  app.GoTo(Screen::Help);
}
