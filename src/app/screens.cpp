// The table of screens and the one way to change screen.
//
//   Idle         the game ends, or nothing is shown yet       (closing, start-up)
//   MainMenu     Exit, Help, Open, Save, New, Info buttons    <- start-up, Menu button, a scene's end
//   Exit         the exit confirmation                        <- MainMenu Exit, Escape, window close
//   NewPuzzle    the picture list                             <- MainMenu New, Options back
//   Options      cut, rotation, joining, hint limits          <- NewPuzzle
//   Help         the help text                                <- MainMenu Help
//   Information  the puzzle's settings and hints              <- MainMenu Info
//   Open         the saved puzzles                            <- MainMenu Open
//   Save         the save confirmation                        <- MainMenu Save
//   Play         the puzzle on the table                      <- a new or opened puzzle, dialogs left
//   Scene        the solved puzzle's scene                    <- the puzzle solved
//   PhotoImport  the player's new photos being converted      <- start-up, before the main menu
//   Replace      save, discard or keep the table's moves      <- Open over the same puzzle unsaved
#include "app/screens.h"

#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "gfx/display.h"
#include "ui/list_keys.h"

namespace {
struct ScreenEntry {
  Screen screen;
  const char* name;
};

constexpr ScreenEntry kScreens[] = {
    {Screen::Idle, "idle"},          {Screen::MainMenu, "menu"}, {Screen::Exit, "exit"},
    {Screen::NewPuzzle, "new"},      {Screen::Open, "open"},     {Screen::Save, "save"},
    {Screen::Options, "options"},    {Screen::Help, "help"},     {Screen::Information, "info"},
    {Screen::Play, "play"},          {Screen::Scene, "scene"},   {Screen::PhotoImport, "photos"},
    {Screen::Replace, "replace"},
};
}  // namespace

const char* ScreenName(Screen screen) {
  for (const ScreenEntry& e : kScreens)
    if (e.screen == screen) return e.name;
  return "unknown";
}

void PlayScreen::Handle(const ScreenInput& in) { controller_.Handle(in, table_, host_); }

ui::ScreenHandler* PuzzleApp::Handler(Screen screen) {
  switch (screen) {
    case Screen::Idle: return &idle_;
    case Screen::MainMenu: return &mainMenu_;
    case Screen::Exit: return &exit_;
    case Screen::NewPuzzle: return &newPuzzle_;
    case Screen::Open: return &open_;
    case Screen::Save: return &save_;
    case Screen::Options: return &options_;
    case Screen::Help: return &help_;
    case Screen::Information: return &information_;
    case Screen::Play: return &play_;
    case Screen::Scene: return &scene_;
    case Screen::PhotoImport: return &photoImport_;
    case Screen::Replace: return &replace_;
  }
  return &idle_;
}

void PuzzleApp::GoTo(Screen next) { screen_ = next; }

void PuzzleApp::Open(Screen next) { Handler(next)->Open(); }

void PuzzleApp::Handle(const ScreenInput& in) {
  // The pointer takes over from the keyboard: the menus' focus hides until the next Tab.
  if (in.event.type == EventType::PointerMove) keys_.shown = false;
  if (in.event.type == EventType::Tick) ++keys_.ticks;
  // The lists' type-ahead is timed in ticks: they keep coming until a typed start runs out.
  if (in.event.type == EventType::KeyDown) keys_.awakeUntil = keys_.ticks + ui::kTypeAheadTicks + 1;
  Handler(screen_)->Handle(in);
}

bool PuzzleApp::NeedsTicks() {
  if (resume_.Pending() || photoImport_.Pending()) return true;
  if (window_.displayLost) return false;  // no screen sees a tick
  if (keys_.ticks < keys_.awakeUntil) return true;
  return display_.Notices().Current() != nullptr || Handler(screen_)->NeedsTicks();
}
