// The options of a new puzzle: the table (classic or large) and its piece count, the rotation and
// joining toggles and the two hint limits, typed into a number field. Reached from the new-puzzle
// dialog and back to it.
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
// The table boxes; a click on a box's label chooses it too.
constexpr HotArea kClassicBox{510, 190, 527, 207};
constexpr HotArea kLargeBox{510, 219, 527, 236};
constexpr HotArea kClassicChoice{510, 189, 624, 208};
constexpr HotArea kLargeChoice{510, 218, 624, 237};
// The large count, right-aligned in its box: that of the cut widened for four digits, with the
// piece button moved over to make room. The information screen shows the button in its own place.
constexpr int kLargeCountRight = 434;
constexpr int kPieceButtonX = 432, kPieceButtonY = 182, kLargePieceButtonX = 444;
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

// The options are kept for the next start as the screen is left: the classic ones where a game
// that knows only the classic table reads them, the table beside them.
void KeepOptions(Notice& notice, const PuzzleSettings& settings, const std::string& folder) {
  if (!WriteSettingsFile(SettingsPath(folder), settings) || !WriteTableChoiceFile(TableChoicePath(folder), settings))
    notice.Show(std::string("Options not kept for the next start: ") + WriteFailureText(errno));
}

void WriteLargeCount(Display& display, int32_t count) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", count);
  const int width = display.Fonts().Measure(text, nullptr).width;
  display.DrawShadowText(kLargeCountRight - width, 190, text, 0, 0);
}
}  // namespace

OptionsScreen::OptionsScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.opt_exit, [this] { GoBack(); }},
          {&s.res.opt_pazl,
           [this] {
             // The piece button steps the count of the table chosen.
             PuzzleSettings& o = s_.settings;
             if (o.tableKind == TableKind::Large)
               o.largeCount = NextLargeCount(o.largeCount);
             else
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
      FocusStop{Around(kClassicBox),
                [this, &o] {
                  o.tableKind = TableKind::Classic;
                  PlacePieceButton(false);
                }},
      FocusStop{Around(kLargeBox),
                [this, &o] {
                  o.tableKind = TableKind::Large;
                  PlacePieceButton(true);
                }},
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

void OptionsScreen::PlacePieceButton(bool large) {
  if (s_.res.opt_pazl) s_.res.opt_pazl->MoveTo(large ? kLargePieceButtonX : kPieceButtonX, kPieceButtonY);
}

void OptionsScreen::Drop() {
  CloseField();
  PlacePieceButton(false);
}

void OptionsScreen::Open() {
  PlacePieceButton(s_.settings.tableKind == TableKind::Large);
  buttons_.Reset();
  focus_.Reset();
  CloseField();
  s_.host.GoTo(Screen::Options);
}

void OptionsScreen::OnTick(int x, int y) {
  const ResourceSet& r = s_.res;
  const PuzzleSettings& o = s_.settings;
  const bool large = o.tableKind == TableKind::Large;
  PlacePieceButton(large);
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, r.opt_fon);
  if (large) Draw(s_.display, r.opt_lbox);
  buttons_.Draw(s_.display);
  for (Picture* p : {static_cast<Picture*>(r.optt), static_cast<Picture*>(r.opt_join), static_cast<Picture*>(r.opt_win)})
    Draw(s_.display, p);
  Draw(s_.display, r.opt_tabl);
  // While the keyboard's focus shows, the pointer's outline would be a second one.
  for (const HotArea* a : {&kRotationBox, &kTurnField, &kJoiningBox, &kFetchField})
    if (!focus_.Shown() && In(*a, x, y)) Outline(s_.display.Target(), *a);
  if (!focus_.Shown() && In(kClassicChoice, x, y)) Outline(s_.display.Target(), kClassicBox);
  if (!focus_.Shown() && In(kLargeChoice, x, y)) Outline(s_.display.Target(), kLargeBox);
  if (r.opt_galt) r.opt_galt->DrawAt(s_.display.Target(), kClassicBox.left, large ? kLargeBox.top : kClassicBox.top);
  if (o.rotationEnabled) {
    Draw(s_.display, r.opt_galr);
    Draw(s_.display, r.opt_rotate);
  } else {
    Draw(s_.display, r.opt_rotateN);
  }
  if (o.joinEnabled) Draw(s_.display, r.opt_galj);
  if (large) {
    WriteLargeCount(s_.display, o.largeCount);
  } else {
    WritePieceCount(s_.display, CutPieces(o.cutName));
  }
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
  if (In(kClassicChoice, x, y)) o.tableKind = TableKind::Classic;
  if (In(kLargeChoice, x, y)) o.tableKind = TableKind::Large;
  PlacePieceButton(o.tableKind == TableKind::Large);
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
  return target == &s_.settings.turnHintLimit ? 5 : target == &s_.settings.fetchHintLimit ? 6 : -1;
}

void OptionsScreen::GoBack() {
  PlacePieceButton(false);
  if (s_.res.n_opt) s_.res.n_opt->SetFrame(0);
  s_.host.GoTo(Screen::NewPuzzle);
  CloseField();
  KeepOptions(s_.display.Notices(), s_.settings, s_.files.data);
}
}  // namespace ui
