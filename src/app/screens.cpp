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
#include "app/screens.h"

#include "app/puzzle_app.h"

namespace {
struct ScreenEntry {
  Screen screen;
  const char* name;
  int32_t (*handler)(PuzzleApp&, const ScreenInput&);
};

constexpr ScreenEntry kScreens[] = {
    {Screen::Idle, "idle", IdleHandler},
    {Screen::MainMenu, "menu", MainMenuHandler},
    {Screen::Exit, "exit", ExitHandler},
    {Screen::NewPuzzle, "new", NewPuzzleHandler},
    {Screen::Open, "open", OpenHandler},
    {Screen::Save, "save", SaveHandler},
    {Screen::Options, "options", OptionsHandler},
    {Screen::Help, "help", HelpHandler},
    {Screen::Information, "info", InformationHandler},
    {Screen::Play, "play", PlayHandler},
    {Screen::Scene, "scene", SceneHandler},
    {Screen::PhotoImport, "photos", PhotoImportHandler},
};

const ScreenEntry* Find(Screen screen) {
  for (const ScreenEntry& e : kScreens)
    if (e.screen == screen) return &e;
  return nullptr;
}
}  // namespace

int32_t IdleHandler(PuzzleApp&, const ScreenInput&) { return 0; }

int32_t PlayHandler(PuzzleApp& app, const ScreenInput& in) {
  app.play.Handle(in, app.table, app);
  return 0;
}

void PuzzleApp::GoTo(Screen next) { screen_ = next; }

const char* ScreenName(Screen screen) {
  const ScreenEntry* e = Find(screen);
  return e ? e->name : "unknown";
}

void RunScreen(PuzzleApp& app, const ScreenInput& in) {
  if (const ScreenEntry* e = Find(app.screen())) e->handler(app, in);
}
