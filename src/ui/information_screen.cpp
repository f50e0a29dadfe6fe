// The information screen: the settings and hint counts of the puzzle on the table.
#include <cstdio>

#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "puzzle/progress.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/dialogs.h"
#include "ui/screen_util.h"

using ui::Draw;
using ui::Highlight;
using ui::Over;

namespace {
void WriteCount(int x, int y, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  TheDisplay().DrawShadowText(x, y, text, 0, 0);
}

// Reached only while a puzzle lies on the table, so leaving always goes back to it.
void Leave(PuzzleApp& app) {
  app.LeaveMainMenu();
  app.GoTo(Screen::Play);
}
}  // namespace

int32_t InformationHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      app.DrawTable();
      for (Picture* p : {static_cast<Picture*>(r.opt_fon), static_cast<Picture*>(r.opt_exit),
                         static_cast<Picture*>(r.opt_pazl), static_cast<Picture*>(r.info),
                         static_cast<Picture*>(r.inf_rot), static_cast<Picture*>(r.inf_joke),
                         static_cast<Picture*>(r.inf_win), static_cast<Picture*>(r.opt_win)})
        Draw(p);
      if (app.settings.rotationEnabled) Draw(r.opt_galr);
      if (app.settings.joinEnabled) Draw(r.opt_galj);
      WritePieceCount(app.table.GridW() * app.table.GridH());
      WriteCount(253, 336, app.settings.turnHintsUsed);
      WriteCount(253, 372, app.settings.fetchHintsUsed);
      WriteCount(464, 336, app.settings.turnHintLimit);
      WriteCount(464, 372, app.settings.fetchHintLimit);
      TheDisplay().DrawShadowText(253, 408, ("Time played: " + PlayedText(app.table.PlayedMs())).c_str(), 0, 0);
      TheDisplay().Flip();
      break;
    case msg::MouseMove:
      Highlight(r.opt_exit, Over(r.opt_exit, in));
      break;
    case msg::LeftUp:
      if (Over(r.opt_exit, in)) Leave(app);
      break;
    case msg::RightUp:
      Leave(app);
      break;
    case msg::KeyUp:
      if (in.wParam == key::Escape) Leave(app);
      break;
    default:
      break;
  }
  return 0;
}

void OpenInformationScreen(PuzzleApp& app) {
  Highlight(app.res.opt_exit, false);
  app.GoTo(Screen::Information);
}
