// The in-test game driver; see game_harness.h.
#include "game_harness.h"

#include "app/main_window.h"
#include "app/puzzle_app.h"
#include "platform/platform.h"

std::string GameDataDir() { return std::string(TESSARO_GAME_DIR) + "/"; }

GameHarness::GameHarness() { SetPlatform(&backend_); }

GameHarness::~GameHarness() {
  Stop();
  SetPlatform(nullptr);
}

bool GameHarness::Start(const std::string& dataDir, int64_t seed, const std::string& writableDir) {
  running_ = InitApplication(dataDir.c_str(), seed, writableDir.empty() ? nullptr : writableDir.c_str());
  if (!running_) ExitApplication();
  return running_;
}

void GameHarness::Stop() {
  if (!running_) return;
  if (backend_.HasMainWindow()) backend_.DestroyMainWindow();
  Pump();
  ExitApplication();
  running_ = false;
}

PuzzleApp& GameHarness::app() { return TheApp(); }

void GameHarness::Pump() {
  if (!running_ || closed_) return;
  if (!ProcessPendingMessages()) closed_ = true;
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
void GameHarness::KeyDown(uint32_t vk) {
  backend_.KeyDown(vk);
  Pump();
}
void GameHarness::KeyUp(uint32_t vk) {
  backend_.KeyUp(vk);
  Pump();
}
void GameHarness::Key(uint32_t vk) {
  KeyDown(vk);
  KeyUp(vk);
}
void GameHarness::Tick(int n) {
  for (int i = 0; i < n && !closed_; ++i) {
    backend_.FireTimer();
    Pump();
  }
}
