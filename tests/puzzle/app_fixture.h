// A game object on the headless backend with groups placed by hand, for the tests of joining,
// the motions and the play screen's rules that need no pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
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
  AppTest() {
    SetPlatform(&backend);
    app.table().OpenEmpty(0, 0);
  }
  ~AppTest() override {
    app.table().DestroyGroups();
    SetPlatform(nullptr);
  }

  // Groups placed by hand at the end of the loose list or the tray; the table owns them.
  Piece* AddLoose(Piece* group) { return app.table().AddLoose(std::unique_ptr<Piece>(group)); }
  Piece* AddToTray(Piece* group) { return app.table().AddToTray(std::unique_ptr<Piece>(group)); }
  // What the play screen does with one message.
  void Send(uint32_t message, uint32_t wParam, int x, int y) {
    app.play().Handle(ScreenInput{message, wParam, 0, x, y}, app.table(), app);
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
