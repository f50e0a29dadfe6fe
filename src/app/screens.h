// The screens the game object keeps beside the menus (src/ui): the play screen over the table
// and the names of all of them. Every change of screen goes through PuzzleApp::GoTo or Open.
#pragma once

#include "puzzle/play_screen.h"
#include "ui/screen.h"

class PuzzleTable;

// The screen's name as the headless driver's state line reports it.
const char* ScreenName(Screen screen);

// The puzzle on the table: the play controller turns every input into the table's operations.
class PlayScreen : public ui::ScreenHandler {
 public:
  PlayScreen(PuzzleTable& table, PlayHost& host) : table_(table), host_(host) {}
  void Handle(const ScreenInput& in) override;
  bool NeedsTicks() const override { return controller_.NeedsTicks(table_); }
  PlayController& Controller() { return controller_; }
  const PlayController& Controller() const { return controller_; }

 private:
  PuzzleTable& table_;
  PlayHost& host_;
  PlayController controller_;
};
