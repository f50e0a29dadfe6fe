// The screens the game object keeps beside the menus (src/ui): the play screen over the table
// and the names of all of them. Every change of screen goes through PuzzleApp::GoTo or Open.
#pragma once

#include "ui/screen.h"

class PlayHost;
class PuzzleTable;

// The screen's name as the headless driver's state line reports it.
const char* ScreenName(Screen screen);

// The puzzle on the table: the table's own play screen takes every input.
class PlayScreen : public ui::ScreenHandler {
 public:
  PlayScreen(PuzzleTable& table, PlayHost& host) : table_(table), host_(host) {}
  void Handle(const ScreenInput& in) override;

 private:
  PuzzleTable& table_;
  PlayHost& host_;
};
