// A game object on the headless backend with groups placed by hand, for the tests of joining,
// the motions and the play screen's rules that need no pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/puzzle_app.h"
#include "platform/headless/headless_backend.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "puzzle_test_util.h"

class AppTest : public testing::Test {
 protected:
  AppTest() { app.table().OpenEmpty(0, 0); }
  ~AppTest() override { app.table().DestroyGroups(); }

  // Groups placed by hand at the end of the loose list or the tray; the table owns them.
  Piece* AddLoose(Piece* group) { return app.table().AddLoose(std::unique_ptr<Piece>(group)); }
  Piece* AddToTray(Piece* group) { return app.table().AddToTray(std::unique_ptr<Piece>(group)); }
  // What the play screen does with one event, the pointer last seen at (x, y).
  void Send(const Event& e, int x, int y) { app.play().Handle(ScreenInput{e, x, y}, app.table(), app); }

  HeadlessBackend backend;
  PuzzleApp app{GameServices{{}, &backend}};
};
