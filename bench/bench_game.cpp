// The shared bench environment; see bench_game.h.
#include "bench_game.h"

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/main_window.h"
#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {
// Holds what the game-level benchmarks share: the backend, the game object and a list of end
// callbacks, each a function-local static made on first use. StartBenchGame fills the game object,
// fixtures add callbacks through AtBenchEnd, and EndBench runs those while the game object still
// exists, then destroys it before ExitApplication.
HeadlessBackend& SharedBackend() {
  static HeadlessBackend backend;
  return backend;
}

// The bench's game object, ended by EndBench with the rest.
std::unique_ptr<PuzzleApp>& App() {
  static std::unique_ptr<PuzzleApp> app;
  return app;
}

std::vector<std::function<void()>>& Ends() {
  static std::vector<std::function<void()>> ends;
  return ends;
}
}  // namespace

Backend& BenchBackend() { return SharedBackend(); }

bool StartBenchGame() {
  // The lambda runs once, so a failed start is remembered and not tried again.
  static const bool started = [] {
    const std::string dir = ReadExeDirectory(nullptr) + "../game/";
    if (!FileExists(dir + "pint")) return false;
    App() = std::make_unique<PuzzleApp>(GameServices{GameFolders::In(dir), &BenchBackend()});
    App()->TableDisplay().UsePlainBlits(BenchPlainBlits());
    if (!App()->TableDisplay().Init(BenchBackend())) return false;
    App()->Init();
    return true;
  }();
  return started;
}

PuzzleApp& BenchApp() { return *App(); }

void AtBenchEnd(std::function<void()> end) { Ends().push_back(std::move(end)); }

void EndBench() {
  std::vector<std::function<void()>>& ends = Ends();
  while (!ends.empty()) {
    // Moved out and popped before it runs, so an end may itself register another, which this loop
    // then runs too.
    std::function<void()> end = std::move(ends.back());
    ends.pop_back();
    end();
  }
  App().reset();
  ExitApplication();
}
