// The in-test game driver; see game_harness.h.
#include "game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_window.h"
#include "app/puzzle_app.h"
#include "photos/photo_store.h"
#include "ui/photo_import_screen.h"
#include "platform/platform.h"
#include "res/picture.h"

std::string GameDataDir() { return std::string(TESSARO_GAME_DIR) + "/"; }

GameHarness::GameHarness() = default;

GameHarness::~GameHarness() {
  Stop();
  // Every test that plays through the harness also checks that the game told the presenter of
  // every change it drew.
  EXPECT_EQ(backend_.ChangesMissed(), 0) << "frames changed outside the changes they were presented with";
}

// The photos go to one start: they are moved out, and photos_ is cleared because a moved-from
// vector has unspecified contents. keep_ and background_ stay set for later starts.
bool GameHarness::Start(const std::string& dataDir, int64_t seed, const std::string& writableDir) {
  app_ = InitApplication(
      backend_, StartOptions{GameFolders{dataDir, writableDir.empty() ? dataDir : writableDir}, seed, std::move(photos_), keep_,
                             background_});
  photos_.clear();
  running_ = app_ != nullptr;
  closed_ = false;  // a game started again after one that closed
  // Stop() returns early while running_ is false, so a failed start has to make its own exit here,
  // with a null app_.
  if (!running_) ExitApplication(std::move(app_));
  return running_;
}

void GameHarness::Stop() {
  // Tests running_ and not closed_: a game that closed its own window still holds app_ and gets
  // its exit here.
  if (!running_) return;
  CloseMainWindow(*app_);
  ExitApplication(std::move(app_));
  running_ = false;
}

PuzzleApp& GameHarness::app() {
  if (!app_) ADD_FAILURE() << "the game is not running";
  return *app_;
}

void GameHarness::Pump() {
  if (!running_ || closed_) return;
  if (!ProcessPendingEvents(*app_)) closed_ = true;
}

void GameHarness::Move(int x, int y) {
  backend_.MouseMove(x, y);
  Pump();
}
void GameHarness::Down(int x, int y) {
  backend_.LeftDown(x, y);
  Pump();
}
void GameHarness::Up(int x, int y) {
  backend_.LeftUp(x, y);
  Pump();
}
void GameHarness::Click(int x, int y) {
  Move(x, y);
  Down(x, y);
  Up(x, y);
}
void GameHarness::RDown(int x, int y) {
  backend_.RightDown(x, y);
  Pump();
}
void GameHarness::RUp(int x, int y) {
  backend_.RightUp(x, y);
  Pump();
}
void GameHarness::Wheel(int notches, int x, int y) {
  backend_.Wheel(notches, x, y);
  Pump();
}
void GameHarness::Focus(bool focused) {
  backend_.Focus(focused);
  Pump();
}
void GameHarness::KeyDown(::Key k) {
  backend_.KeyDown(k);
  Pump();
}
void GameHarness::KeyUp(::Key k) {
  backend_.KeyUp(k);
  Pump();
}
void GameHarness::Key(::Key k) {
  KeyDown(k);
  KeyUp(k);
}
void GameHarness::Tick(int n) {
  // Events are handled after each tick, so a close caused by one tick stops the rest; an n of 0
  // fires nothing.
  for (int i = 0; i < n && !closed_; ++i) {
    backend_.FireTimer();
    Pump();
  }
}

// For Opaque, tries growing squares around the middle, so "nearest" goes by the larger of the x
// and y distances. Each square tries the inner points again, which changes nothing because they
// have already missed. Points outside 800 x 600 are passed over. After a failed search x and y
// hold the last point tried.
bool GameHarness::PointOn(Picture* p, Aim aim, int& x, int& y) {
  const Placement* at = p ? p->GetPlacement() : nullptr;
  if (!at) return false;
  const int left = at->x + at->offsetX;
  const int top = at->y + at->offsetY;
  x = left + at->width / 2;
  y = top + at->height / 2;
  if (aim == Aim::Middle) return true;
  for (int r = 0; r <= std::max(at->width, at->height); ++r)
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        x = left + at->width / 2 + dx;
        y = top + at->height / 2 + dy;
        if (x >= 0 && y >= 0 && x < 800 && y < 600 && p->HitTest(x, y)) return true;
      }
  return false;
}

void GameHarness::ClickOn(Picture* p, Aim aim, bool release, bool tick) {
  int x = 0;
  int y = 0;
  if (!PointOn(p, aim, x, y)) {
    ADD_FAILURE() << "no point to click on " << (p ? p->EntryName() : "a missing image");
    return;
  }
  Move(x, y);
  Down(x, y);
  if (release) Up(x, y);
  if (tick) Tick();
}

void GameHarness::ConvertPhotos() {
  // Conversion comes before the pump, so that the screen can find the results; without a store the
  // pump still runs.
  if (photos::PhotoStore* store = app().photoImport().Store()) store->ConvertAll();
  app().photoImport().Pump(true);
}
