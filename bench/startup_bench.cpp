// The start-up check of the game's own pack (every required entry, frame and sample unpacked and
// compared with its digest) against what every start pays anyway before its first frame: entering
// the main menu, which loads the images of all menus and dialogs; and against reading the pack's
// bytes once.
#include <benchmark/benchmark.h>

#include <string>

#include "app/puzzle_app.h"
#include "app/resource_pack_check.h"
#include "bench_game.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ratio.h"

namespace {
std::string GameFolder() { return ReadExeDirectory(nullptr) + "../game/"; }

void BM_StartupPackCheck(benchmark::State& state) {
  if (!StartBenchGame()) return state.SkipWithError("no runnable folder beside the build");
  const std::string folder = GameFolder();
  for (auto _ : state) {
    std::string message;
    if (!CheckResourcePack(folder, message)) return state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_StartupPackCheck)->Unit(benchmark::kMillisecond);

void BM_EnterMainMenu(benchmark::State& state) {
  if (!StartBenchGame()) return state.SkipWithError("no runnable folder beside the build");
  PuzzleApp& app = BenchApp();
  for (auto _ : state) {
    app.EnterMainMenu();
    state.PauseTiming();
    app.LeaveMainMenu();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnterMainMenu)->Unit(benchmark::kMillisecond);

void BM_ReadPintWhole(benchmark::State& state) {
  const std::string path = GameFolder() + "pint";
  for (auto _ : state) {
    std::string bytes;
    if (!ReadWholeFile(path, 64u << 20, bytes)) return state.SkipWithError("no pint");
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadPintWhole)->Unit(benchmark::kMillisecond);

TESSARO_RATIO(BM_StartupPackCheck, BM_EnterMainMenu);
TESSARO_RATIO(BM_StartupPackCheck, BM_ReadPintWhole);
}  // namespace
