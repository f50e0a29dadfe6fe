// The information screen: the picture, settings and hint counts of the puzzle on the table.
#include "ui/information_screen.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "gfx/display.h"
#include "photos/photo_folder.h"
#include "puzzle/progress.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"

namespace ui {
namespace {
constexpr int kPictureX = 202;
constexpr int kPictureY = 298;
// From the line's start to the right edge of the screen's paper.
constexpr int kPictureLineWidth = 390;

std::string PuzzleKey(const PuzzleTable& table) {
  return std::string(table.PuzzleName()) + "/" + table.PuzzlePack();
}
}  // namespace

InformationScreen::InformationScreen(const Services& s)
    : ButtonScreen(s.keys, {{&s.res.opt_exit, [this] { Leave(); }}}),
      s_(s) {
  focus_.SetStops({Stop(&s.res.opt_exit)});
}

void InformationScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  // A player's photo is named as in the list: its whole name from the photo index.
  const PuzzleTable& table = s_.table;
  std::string name(table.PuzzleName());
  if (strcasecmp(table.PuzzlePack(), photos::kPackName) == 0) {
    const auto titles = photos::ReadDisplayNames(s_.files.data);
    if (auto title = titles.find(name); title != titles.end()) name = title->second;
  }
  pictureLine_ = FitText(s_.display.Fonts(), "Picture: " + name, kPictureLineWidth);
  lineFor_ = PuzzleKey(table);
  s_.host.GoTo(Screen::Information);
}

void InformationScreen::OnTick(int, int) {
  const ResourceSet& r = s_.res;
  const PuzzleSettings& o = s_.table.Settings();  // the puzzle's own, not the next one's
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, r.opt_fon);
  buttons_.Draw(s_.display);
  // The cut's button is only shown here: the puzzle on the table keeps its cut.
  for (Picture* p : {static_cast<Picture*>(r.opt_pazl), static_cast<Picture*>(r.info), static_cast<Picture*>(r.inf_rot),
                     static_cast<Picture*>(r.inf_joke), static_cast<Picture*>(r.inf_win), static_cast<Picture*>(r.opt_win)})
    Draw(s_.display, p);
  if (o.rotationEnabled) Draw(s_.display, r.opt_galr);
  if (o.joinEnabled) Draw(s_.display, r.opt_galj);
  WritePieceCount(s_.display, s_.table.GridW() * s_.table.GridH());
  WriteCount(s_.display, 253, 336, o.turnHintsUsed);
  WriteCount(s_.display, 253, 372, o.fetchHintsUsed);
  WriteCount(s_.display, 464, 336, o.turnHintLimit);
  WriteCount(s_.display, 464, 372, o.fetchHintLimit);
  // The picture's name in the free row under the two options, lined up with their labels.
  if (lineFor_ != PuzzleKey(s_.table)) {
    pictureLine_ = FitText(s_.display.Fonts(), "Picture: " + std::string(s_.table.PuzzleName()), kPictureLineWidth);
    lineFor_ = PuzzleKey(s_.table);
  }
  s_.display.DrawShadowText(kPictureX, kPictureY, pictureLine_.c_str(), 0, 0);
  s_.display.DrawShadowText(253, 408, ("Time played: " + PlayedText(s_.table.PlayedMs())).c_str(), 0, 0);
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void InformationScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    Leave();
  else
    ButtonScreen::OnKeyUp(key);
}

// Reached only while a puzzle lies on the table, so leaving always goes back to it.
void InformationScreen::Leave() {
  s_.host.LeaveMainMenu();
  s_.host.GoTo(Screen::Play);
}
}  // namespace ui
