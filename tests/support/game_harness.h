// Runs the whole game on the headless backend inside a test: start-up on a data folder with a fixed
// seed, input as a player causes it, the virtual frame timer, and the frames it presents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

class Picture;
class PuzzleApp;

// The runnable folder of this build (the game's generated data), with a trailing '/'.
std::string GameDataDir();

class GameHarness {
 public:
  // Installs a headless backend; Start() then runs start-up.
  GameHarness();
  // Ends the game if it runs and removes the backend.
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Start-up on `dataDir` (default: the build's runnable folder) with `seed`, writing in
  // `writableDir` (empty: `dataDir`); false when it fails.
  bool Start(const std::string& dataDir = GameDataDir(), int64_t seed = 1, const std::string& writableDir = "");
  // With true, the next Start keeps the puzzle in the folder's resume slot, as the real game does.
  void KeepPuzzles(bool on) { keep_ = on; }
  // Photos the next Start adds and plays, as named on the command line.
  void OpenPhotos(std::vector<std::string> paths) { photos_ = std::move(paths); }
  // New photos are converted only when asked (ConvertPhotos, or a puzzle of one), not in the
  // background, unless this turns the background on.
  void BackgroundPhotos(bool on) { background_ = on; }
  // Converts every waiting photo now and tells what failed, as the background would in time.
  void ConvertPhotos();
  // Ends the game as a quit would (idempotent).
  void Stop();

  HeadlessBackend& backend() { return backend_; }
  PuzzleApp& app();
  // True once the game has closed its window.
  bool Closed() const { return closed_; }

  // Each of these posts the input and then handles every event it caused.
  void Move(int x, int y);
  void Down(int x, int y);
  void Up(int x, int y);
  void Click(int x, int y);  // a move there, the press, the release
  void RDown(int x, int y);
  void RUp(int x, int y);
  void KeyDown(::Key k);
  void KeyUp(::Key k);
  void Key(::Key k);  // down and up
  void Wheel(int notches, int x, int y);  // positive away from the player
  void Focus(bool focused);
  // Where a click on an image lands: the middle of its art as it lies now, or the opaque pixel
  // nearest to that middle.
  enum class Aim { Middle, Opaque };
  static bool PointOn(Picture* p, Aim aim, int& x, int& y);
  // A click on the image: the move there, the press and, with `release`, the release; then a frame
  // unless `tick` is false. An image that is missing or not loaded (or has no opaque pixel to aim
  // at) fails the test and is not clicked.
  void ClickOn(Picture* p, Aim aim = Aim::Middle, bool release = true, bool tick = true);
  // Fires the frame timer n times, handling the events after each tick.
  void Tick(int n = 1);
  // Handles every pending event.
  void Pump();

  // The frame last presented (800 x 600), or null.
  const uint16_t* Frame() const { return backend_.LastFrame(); }
  bool Shot(const std::string& pngPath) const { return backend_.WritePng(pngPath); }

 private:
  HeadlessBackend backend_;
  bool running_ = false;
  bool closed_ = false;
  bool keep_ = false;
  bool background_ = false;
  std::vector<std::string> photos_;
  std::unique_ptr<PuzzleApp> app_;
};
