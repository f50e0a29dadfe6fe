// A game object on the headless backend with groups placed by hand, for the tests of joining,
// the motions and the play screen's rules that need no pictures.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/puzzle_app.h"
#include "platform/headless/headless_backend.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_flags.h"
#include "puzzle/puzzle_table.h"
#include "puzzle_test_util.h"

class AppTest : public testing::Test {
 protected:
  AppTest() {
    SetPlatform(&backend);
    AutoAssemble = false;
    Animating = false;
    ScenePosted = false;
  }
  ~AppTest() override {
    app.table().DestroyGroups();
    app.table().puzzlePresent = false;
    AutoAssemble = false;
    Animating = false;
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
  // Every message posted so far, taken off the queue.
  std::vector<Message> Posted() {
    std::vector<Message> out;
    Message m;
    while (backend.Queue().Take(m)) out.push_back(m);
    return out;
  }
  int CountPosted(uint32_t message) {
    int n = 0;
    for (const Message& m : Posted()) n += m.message == message;
    return n;
  }

  HeadlessBackend backend;
  PuzzleApp app;
};
