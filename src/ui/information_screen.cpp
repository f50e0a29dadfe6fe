// The information screen: the picture, settings and hint counts of the puzzle on the table.
#include "ui/information_screen.h"

#include <string>

#include "gfx/display.h"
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
}  // namespace

InformationScreen::InformationScreen(const Services& s)
    : s_(s), buttons_({{&s.res.opt_exit, [this] { Leave(); }}}) {}

void InformationScreen::Open() {
  buttons_.Reset();
  s_.host.GoTo(Screen::Information);
}

void InformationScreen::OnTick(int, int) {
  const ResourceSet& r = s_.res;
  const PuzzleSettings& o = s_.table.Settings();  // the puzzle's own, not the next one's
  s_.host.DrawTable();
  Draw(r.opt_fon);
  buttons_.Draw(s_.display);
  // The cut's button is only shown here: the puzzle on the table keeps its cut.
  for (Picture* p : {static_cast<Picture*>(r.opt_pazl), static_cast<Picture*>(r.info), static_cast<Picture*>(r.inf_rot),
                     static_cast<Picture*>(r.inf_joke), static_cast<Picture*>(r.inf_win), static_cast<Picture*>(r.opt_win)})
    Draw(p);
  if (o.rotationEnabled) Draw(r.opt_galr);
  if (o.joinEnabled) Draw(r.opt_galj);
  WritePieceCount(s_.display, s_.table.GridW() * s_.table.GridH());
  WriteCount(s_.display, 253, 336, o.turnHintsUsed);
  WriteCount(s_.display, 253, 372, o.fetchHintsUsed);
  WriteCount(s_.display, 464, 336, o.turnHintLimit);
  WriteCount(s_.display, 464, 372, o.fetchHintLimit);
  // The picture's name in the free row under the two options, lined up with their labels.
  s_.display.DrawShadowText(kPictureX, kPictureY, ("Picture: " + std::string(s_.table.PuzzleName())).c_str(), 0, 0);
  s_.display.DrawShadowText(253, 408, ("Time played: " + PlayedText(s_.table.PlayedMs())).c_str(), 0, 0);
  s_.display.Flip();
}

void InformationScreen::OnKeyUp(Key key) {
  if (key == Key::Escape) Leave();
}

// Reached only while a puzzle lies on the table, so leaving always goes back to it.
void InformationScreen::Leave() {
  s_.host.LeaveMainMenu();
  s_.host.GoTo(Screen::Play);
}
}  // namespace ui
