// The shared bench environment; see bench_game.h.
#include "bench_game.h"

#include <vector>

#include "app/main_window.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {
HeadlessBackend& SharedBackend() {
  static HeadlessBackend backend;
  return backend;
}

std::vector<std::function<void()>>& Ends() {
  static std::vector<std::function<void()>> ends;
  return ends;
}
}  // namespace

void UseBenchPlatform() {
  if (!HasPlatform()) SetPlatform(&SharedBackend());
}

void AtBenchEnd(std::function<void()> end) { Ends().push_back(std::move(end)); }

void EndBench() {
  std::vector<std::function<void()>>& ends = Ends();
  while (!ends.empty()) {
    std::function<void()> end = std::move(ends.back());
    ends.pop_back();
    end();
  }
  ExitApplication();
  SetPlatform(nullptr);
}
