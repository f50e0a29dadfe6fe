// A game object on the headless backend with groups placed by hand, for the tests of joining,
// the motions and the play screen's rules that need no pictures.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/puzzle_app.h"
#include "platform/headless/headless_backend.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "puzzle_test_util.h"

class AppTest : public testing::Test {
 protected:
  AppTest() { SetPlatform(&backend); }
  ~AppTest() override {
    app.table().DestroyGroups();
    app.table().puzzlePresent = false;
    SetPlatform(nullptr);
  }

  Piece* AddLoose(Piece* group) {
    app.table().looseGroups[app.table().looseCount++] = group;
    return group;
  }
  Piece* AddToTray(Piece* group) {
    app.table().tray->list[app.table().tray->count++] = group;
    return group;
  }

  HeadlessBackend backend;
  PuzzleApp app{ProcessServices()};
};
