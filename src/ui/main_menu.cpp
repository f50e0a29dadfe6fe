// The main menu over the table, and the exit confirmation that asks before the game ends.
#include "ui/main_menu.h"

#include "gfx/display.h"
#include "platform/platform.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/resource_set.h"
#include "ui/save_dialog.h"
#include "ui/screen_util.h"

namespace ui {
namespace {
void CloseGame(const Services& s) {
  s.host.GoTo(Screen::Idle);
  s.host.RequestClose();
}
}  // namespace

MainMenuScreen::MainMenuScreen(const Services& s)
    :  // Every button under the pointer acts in turn; the screen opened last stays. Without a game
      // there is nothing to save or to tell about: those two look asleep.
      ButtonScreen(
          s.keys,
          {
              {&s.res.k_exit, [this] { s_.host.Open(Screen::Exit); }},
              {&s.res.k_help, [this] { s_.host.Open(Screen::Help); }},
              {&s.res.k_open, [this] { s_.host.Open(Screen::Open); }},
              {&s.res.k_new, [this] { s_.host.Open(Screen::NewPuzzle); }},
              {&s.res.k_info, [this] { s_.host.Open(Screen::Information); }, [this] { return !!s_.table.HasPuzzle(); },
               Button::On::Release, true},
              {&s.res.k_save, [this] { s_.host.Open(Screen::Save); }, [this] { return !!s_.table.HasPuzzle(); },
               Button::On::Release, true},
          },
          ButtonBar::Acts::Each),
      s_(s) {
  // Top to bottom, as they stand.
  focus_.SetStops({Stop(&s.res.k_new), Stop(&s.res.k_open), Stop(&s.res.k_save), Stop(&s.res.k_info),
                   Stop(&s.res.k_help), Stop(&s.res.k_exit)});
}

void MainMenuScreen::OnTick(int, int) {
  focus_.Light();
  LayerKey key = s_.host.TableFrameKey();
  buttons_.AddKey(key);
  focus_.AddKey(key);
  DrawOverTable(s_, key, [&] {
    buttons_.Draw(s_.display);
    focus_.Draw(s_.display);
  });
}

void MainMenuScreen::OnKeyUp(Key key) {
  if (key != Key::Escape) {
    ButtonScreen::OnKeyUp(key);
    return;
  }
  if (!s_.table.HasPuzzle()) {
    s_.host.LeaveMainMenu();
    CloseGame(s_);
  } else {
    s_.host.GoTo(Screen::Play);
    s_.host.LeaveMainMenu();
  }
}

ExitScreen::ExitScreen(const Services& s, SaveScreen& save)
    : ButtonScreen(s.keys, {
          {&s.res.exitcancel, [this] { GoBack(); }},
          {&s.res.exityes,
           [this] {
             s_.host.ResetButtons();
             save_.QuitWhenSaved();
             s_.host.Open(Screen::Save);
           },
           [this] { return !!s_.table.HasPuzzle(); }},
          {&s.res.exitno, [this] { QuitWithoutSaving(); }},
      }),
      s_(s),
      save_(save) {
  // Left to right; the focus starts on Back, which loses nothing.
  focus_.SetStops({Stop(&s.res.exityes), Stop(&s.res.exitno), Stop(&s.res.exitcancel)}, 2);
}

void ExitScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  s_.host.GoTo(Screen::Exit);
}

void ExitScreen::OnTick(int, int) {
  focus_.Light();
  LayerKey key = s_.host.TableFrameKey();
  key.Add(s_.res.exitfon);
  buttons_.AddKey(key);
  focus_.AddKey(key);
  DrawOverTable(s_, key, [&] {
    Draw(s_.display, s_.res.exitfon);
    buttons_.Draw(s_.display);
    focus_.Draw(s_.display);
  });
}

void ExitScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    GoBack();
  else
    ButtonScreen::OnKeyUp(key);
}

void ExitScreen::GoBack() {
  if (!s_.table.HasPuzzle()) {
    s_.host.GoTo(Screen::MainMenu);
  } else {
    s_.host.GoTo(Screen::Play);
    s_.host.LeaveMainMenu();
  }
}

void ExitScreen::QuitWithoutSaving() {
  s_.host.ForgetKeptPuzzle();  // the player chose to let this puzzle go
  s_.host.GoTo(Screen::Idle);
  s_.host.LeaveMainMenu();
  s_.host.RequestClose();
}
}  // namespace ui
