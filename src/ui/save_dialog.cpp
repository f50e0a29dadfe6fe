// The save dialog: shows the thumbnail and name of the puzzle on the table and saves it; its ways
// out return to the play screen, except a save asked for by the exit question, which ends the game.
#include "ui/save_dialog.h"

#include "gfx/blit.h"
#include "gfx/display.h"
#include "platform/platform.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/puzzle_keeping.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"

namespace ui {
SaveScreen::SaveScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.s_cancel, [this] { BackToPlay(); }},
          {&s.res.s_save, [this] { SaveAndPlay(); }},
      }),
      s_(s) {
  focus_.SetStops({Stop(&s.res.s_save), Stop(&s.res.s_cancel)});
}

void SaveScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  s_.host.GoTo(Screen::Save);
}

void SaveScreen::OnTick(int, int) {
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, s_.res.s_fon);
  buttons_.Draw(s_.display);
  if (const uint16_t* thumbnail = s_.host.Thumbnail()) Blit16(s_.display.Target(), kThumbnailRect, thumbnail);
  s_.display.DrawShadowText(256, 378, name_.empty() ? s_.table.PuzzleName() : name_.c_str(), 0, 0);
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void SaveScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    BackToPlay();
  else
    ButtonScreen::OnKeyUp(key);
}

void SaveScreen::BackToPlay() {
  name_.clear();
  quitWhenSaved_ = false;
  s_.host.GoTo(Screen::Play);
  s_.host.LeaveMainMenu();
}

void SaveScreen::SaveAndPlay() {
  ShowCursor(s_, Cursor::Wait);
  // A failed save leaves the earlier one, says why and stays with the player.
  const bool saved = name_.empty() ? SaveWithNotice(s_) : SaveWithNotice(s_, name_);
  const bool quit = saved && quitWhenSaved_;
  name_.clear();
  quitWhenSaved_ = false;
  ShowCursor(s_, Cursor::Arrow);
  if (quit) {
    s_.host.GoTo(Screen::Idle);
    s_.host.LeaveMainMenu();
    s_.host.RequestClose();
    return;
  }
  s_.host.LeaveMainMenu();
  s_.host.GoTo(Screen::Play);
}
}  // namespace ui
