// The save dialog: shows the thumbnail and name of the puzzle on the table and saves it; both of
// its ways out return to the play screen.
#include "ui/save_dialog.h"

#include "gfx/blit.h"
#include "gfx/display.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/puzzle_keeping.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"

namespace ui {
SaveScreen::SaveScreen(const Services& s)
    : s_(s),
      buttons_({
          {&s.res.s_cancel, [this] { BackToPlay(); }},
          {&s.res.s_save, [this] { SaveAndPlay(); }},
      }) {}

void SaveScreen::Open() {
  buttons_.Reset();
  s_.host.GoTo(Screen::Save);
}

void SaveScreen::OnTick(int, int) {
  s_.host.DrawTable();
  Draw(s_.res.s_fon);
  buttons_.Draw(s_.display);
  if (const uint16_t* thumbnail = s_.host.Thumbnail()) Blit16(kThumbnailRect, thumbnail);
  s_.display.DrawShadowText(256, 378, name_.empty() ? s_.table.PuzzleName() : name_.c_str(), 0, 0);
  s_.display.Flip();
}

void SaveScreen::OnKeyUp(uint32_t key) {
  if (key == key::Escape) BackToPlay();
}

void SaveScreen::BackToPlay() {
  name_.clear();
  s_.host.GoTo(Screen::Play);
  s_.host.LeaveMainMenu();
}

void SaveScreen::SaveAndPlay() {
  ShowCursor(Cursor::Wait);
  // A failed save leaves the earlier one and says why.
  if (name_.empty())
    SaveWithNotice(s_);
  else
    SaveWithNotice(s_, name_);
  name_.clear();
  s_.host.LeaveMainMenu();
  ShowCursor(Cursor::Arrow);
  s_.host.GoTo(Screen::Play);
}
}  // namespace ui
