// The options of a new puzzle: the cut, rotation and joining toggles and the two hint limits,
// typed into a number field. Reached from the new-puzzle dialog and back to it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "puzzle/cut_choices.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/settings_file.h"
#include "ui/dialogs.h"
#include "ui/number_field.h"
#include "ui/screen_util.h"

using ui::Draw;
using ui::Highlight;
using ui::Inside;
using ui::Over;

namespace {
struct HotArea {
  int left, top, right, bottom;
};
constexpr HotArea kRotationBox{175, 219, 192, 236};
constexpr HotArea kJoiningBox{175, 258, 192, 275};
constexpr HotArea kTurnField{464, 338, 489, 353};
constexpr HotArea kFetchField{464, 374, 489, 389};
constexpr int kLimitDigits = 3;
constexpr int32_t kLimitMaximum = 999;

bool In(const HotArea& a, const ScreenInput& in) { return Inside(in.x, in.y, a.left, a.top, a.right, a.bottom); }

// The outline one pixel outside the area.
void Outline(const HotArea& a) { FrameRect(a.left - 1, a.top - 1, a.right + 1, a.bottom + 1, 0xFFFF); }

// The options are kept for the next start as the screen is left.
void KeepOptions(const PuzzleSettings& settings) {
  if (!WriteSettingsFile(SettingsPath(DataDirectory), settings))
    ShowNotice(std::string("Options not kept for the next start: ") + WriteFailureText(errno));
}

void GoBack(PuzzleApp& app) {
  Highlight(app.res.n_opt, false);
  app.GoTo(Screen::NewPuzzle);
  CloseNumberField(app);
  KeepOptions(app.settings);
}

void WriteLimit(int x, int y, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  TheDisplay().DrawShadowText(x, y, text, 0, 0);
}
}  // namespace

void WritePieceCount(int pieces) {
  char text[16];
  if (pieces > 0)
    std::snprintf(text, sizeof text, "%3d", pieces);
  else
    std::snprintf(text, sizeof text, "  ?");
  TheDisplay().DrawShadowText(390, 190, text, 0, 0);
}

void OptionsHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.event.type) {
    case EventType::Tick: {
      app.DrawTable();
      for (Picture* p : {static_cast<Picture*>(r.opt_fon), static_cast<Picture*>(r.opt_exit),
                         static_cast<Picture*>(r.opt_pazl), static_cast<Picture*>(r.optt),
                         static_cast<Picture*>(r.opt_join), static_cast<Picture*>(r.opt_win)})
        Draw(p);
      for (const HotArea* a : {&kRotationBox, &kTurnField, &kJoiningBox, &kFetchField})
        if (In(*a, in)) Outline(*a);
      if (app.settings.rotationEnabled) {
        Draw(r.opt_galr);
        Draw(r.opt_rotate);
      } else {
        Draw(r.opt_rotateN);
      }
      if (app.settings.joinEnabled) Draw(r.opt_galj);
      WritePieceCount(CutPieces(app.settings.cutName));
      const int32_t* editing = app.numberField ? app.numberField->Target() : nullptr;
      if (editing != &app.settings.turnHintLimit) WriteLimit(464, 336, app.settings.turnHintLimit);
      if (editing != &app.settings.fetchHintLimit) WriteLimit(464, 372, app.settings.fetchHintLimit);
      if (app.numberField) app.numberField->Draw();
      TheDisplay().Flip();
      break;
    }
    case EventType::PointerMove:
      Highlight(r.opt_pazl, Over(r.opt_pazl, in));
      Highlight(r.opt_exit, Over(r.opt_exit, in));
      break;
    case EventType::ButtonDown:
      if (in.event.button != MouseButton::Left) break;
      CloseNumberField(app);
      if (Over(r.opt_pazl, in)) std::snprintf(app.settings.cutName, sizeof app.settings.cutName, "%s", NextCut(app.settings.cutName));
      if (In(kRotationBox, in)) app.settings.rotationEnabled = !app.settings.rotationEnabled;
      if (In(kJoiningBox, in)) app.settings.joinEnabled = !app.settings.joinEnabled;
      break;
    case EventType::ButtonUp:
      if (in.event.button == MouseButton::Right) {
        GoBack(app);
        break;
      }
      if (Over(r.opt_exit, in)) {
        GoBack(app);
      } else if (!app.numberField) {
        // A field opened on the way out would outlive the screen.
        if (In(kTurnField, in))
          app.numberField.reset(new (std::nothrow) NumberField(464, 338, &app.settings.turnHintLimit, kLimitDigits, kLimitMaximum));
        else if (In(kFetchField, in))
          app.numberField.reset(new (std::nothrow) NumberField(464, 374, &app.settings.fetchHintLimit, kLimitDigits, kLimitMaximum));
      }
      break;
    case EventType::KeyUp:
      if (in.event.key == Key::Escape)
        GoBack(app);
      else if (app.numberField)
        app.numberField->Key(in.event.key);
      break;
    default:
      break;
  }
}
