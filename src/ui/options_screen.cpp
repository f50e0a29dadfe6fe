// The options of a new puzzle: the cut, rotation and joining toggles and the two hint limits,
// typed into a number field. Reached from the new-puzzle dialog and back to it.
#include "ui/options_screen.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "puzzle/cut_choices.h"
#include "puzzle/puzzle_settings.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/settings_file.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"

namespace ui {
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

bool In(const HotArea& a, int x, int y) { return Inside(x, y, a.left, a.top, a.right, a.bottom); }

// The outline one pixel outside the area.
void Outline(const DrawTarget& to, const HotArea& a) { FrameRect(to, a.left - 1, a.top - 1, a.right + 1, a.bottom + 1, 0xFFFF); }

// The area as a stop's ring.
std::function<bool(FocusBox&)> Around(const HotArea& a) {
  return [a](FocusBox& box) {
    box = FocusBox{a.left, a.top, a.right, a.bottom};
    return true;
  };
}

// The options are kept for the next start as the screen is left.
void KeepOptions(Notice& notice, const PuzzleSettings& settings, const std::string& folder) {
  if (!WriteSettingsFile(SettingsPath(folder), settings))
    notice.Show(std::string("Options not kept for the next start: ") + WriteFailureText(errno));
}
}  // namespace

OptionsScreen::OptionsScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.opt_exit, [this] { GoBack(); }},
          {&s.res.opt_pazl,
           [this] {
             PuzzleSettings& o = s_.settings;
             std::snprintf(o.cutName, sizeof o.cutName, "%s", NextCut(o.cutName));
           },
           nullptr, Button::On::Press},
      }),
      s_(s) {
  PuzzleSettings& o = s_.settings;
  // Top to bottom as they stand. Enter or Space toggles a box and opens or closes a limit's
  // field; a digit typed on a closed field opens it and goes in.
  auto field = [this](const HotArea& a, int32_t* target, int y) {
    FocusStop stop{Around(a), [this, target, y] {
                     if (field_ && field_->Target() == target)
                       CloseField();
                     else
                       OpenField(target, y);
                   }};
    stop.key = [this, target, y](Key k) {
      const bool open = field_ && field_->Target() == target;
      if (open) return k == Key::Left || k == Key::Right;  // the field's own, on the release
      if (DigitOf(k) >= 0) OpenField(target, y);
      return false;
    };
    return stop;
  };
  focus_.SetStops({
      Stop(&s.res.opt_pazl),
      FocusStop{Around(kRotationBox), [&o] { o.rotationEnabled = !o.rotationEnabled; }},
      FocusStop{Around(kJoiningBox), [&o] { o.joinEnabled = !o.joinEnabled; }},
      field(kTurnField, &o.turnHintLimit, 338),
      field(kFetchField, &o.fetchHintLimit, 374),
      Stop(&s.res.opt_exit),
  });
}

void OptionsScreen::OpenField(int32_t* target, int y) {
  field_.reset(new (std::nothrow) NumberField(464, y, target, kLimitDigits, kLimitMaximum));
}

void OptionsScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  CloseField();
  s_.host.GoTo(Screen::Options);
}

void OptionsScreen::OnTick(int x, int y) {
  const ResourceSet& r = s_.res;
  const PuzzleSettings& o = s_.settings;
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, r.opt_fon);
  buttons_.Draw(s_.display);
  for (Picture* p : {static_cast<Picture*>(r.optt), static_cast<Picture*>(r.opt_join), static_cast<Picture*>(r.opt_win)})
    Draw(s_.display, p);
  // While the keyboard's focus shows, the pointer's outline would be a second one.
  for (const HotArea* a : {&kRotationBox, &kTurnField, &kJoiningBox, &kFetchField})
    if (!focus_.Shown() && In(*a, x, y)) Outline(s_.display.Target(), *a);
  if (o.rotationEnabled) {
    Draw(s_.display, r.opt_galr);
    Draw(s_.display, r.opt_rotate);
  } else {
    Draw(s_.display, r.opt_rotateN);
  }
  if (o.joinEnabled) Draw(s_.display, r.opt_galj);
  WritePieceCount(s_.display, CutPieces(o.cutName));
  const int32_t* editing = field_ ? field_->Target() : nullptr;
  if (editing != &o.turnHintLimit) WriteCount(s_.display, 464, 336, o.turnHintLimit);
  if (editing != &o.fetchHintLimit) WriteCount(s_.display, 464, 372, o.fetchHintLimit);
  if (field_) field_->Draw(s_.display);
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void OptionsScreen::OnLeftDown(int x, int y) {
  CloseField();
  buttons_.Click(Button::On::Press, x, y);
  PuzzleSettings& o = s_.settings;
  if (In(kRotationBox, x, y)) o.rotationEnabled = !o.rotationEnabled;
  if (In(kJoiningBox, x, y)) o.joinEnabled = !o.joinEnabled;
}

void OptionsScreen::OnLeftUp(int x, int y) {
  if (buttons_.Click(Button::On::Release, x, y) || field_) return;
  // A field opened on the way out would outlive the screen.
  PuzzleSettings& o = s_.settings;
  if (In(kTurnField, x, y))
    OpenField(&o.turnHintLimit, 338);
  else if (In(kFetchField, x, y))
    OpenField(&o.fetchHintLimit, 374);
}

void OptionsScreen::OnKeyDown(Key key, bool shift) {
  focus_.KeyDown(key, shift);
  // A field the focus has left is done with.
  if (field_ && focus_.Shown() && focus_.Current() != FieldStop(field_->Target())) CloseField();
}

void OptionsScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    GoBack();
  else if (focus_.KeyUp(key))
    return;
  else if (field_)
    field_->Key(key);
}

int OptionsScreen::FieldStop(const int32_t* target) const {
  return target == &s_.settings.turnHintLimit ? 3 : target == &s_.settings.fetchHintLimit ? 4 : -1;
}

void OptionsScreen::GoBack() {
  if (s_.res.n_opt) s_.res.n_opt->SetFrame(0);
  s_.host.GoTo(Screen::NewPuzzle);
  CloseField();
  KeepOptions(s_.display.Notices(), s_.settings, s_.files.data);
}
}  // namespace ui
