// The large table's model at 1000 pieces of a 2560 x 1600 picture: making it (cut, felt, deal)
// and a sweep of hit tests over the whole felt, each against copying the picture's 32-bit pixels
// once; Make also reports the model's memory as a multiple of those pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "felt/felt_table.h"
#include "platform/random.h"
#include "ratio.h"

namespace {

constexpr int kWidth = 2560, kHeight = 1600;
constexpr double kPictureBytes = 4.0 * kWidth * kHeight;

void BM_FeltCopyPicture(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x80402010u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

bool Make(felt::FeltTable& table) {
  RandomGenerator random;
  random.Seed(11);
  return table.Make("Bench", "bench", kWidth, kHeight, 1000, 0xC0FFEEu, felt::Options{}, random);
}

void BM_FeltMake1000(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    felt::FeltTable table;
    if (!Make(table)) state.SkipWithError("no table");
    bytes = table.MemoryBytes();
    benchmark::DoNotOptimize(&table);
  }
  state.counters["memory_x_picture"] = static_cast<double>(bytes) / kPictureBytes;
}

// Every 8th felt pixel in both directions: about 200,000 hit tests.
void BM_FeltHitSweep1000(benchmark::State& state) {
  felt::FeltTable table;
  if (!Make(table)) state.SkipWithError("no table");
  const felt::Box f = table.Value().felt;
  int64_t tests = 0, hits = 0;
  for (auto _ : state) {
    for (int32_t y = 0; y < f.h; y += 8) {
      for (int32_t x = 0; x < f.w; x += 8) {
        hits += table.HitTest(x, y) != felt::kNoGroup;
        ++tests;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits_per_test"] = tests ? static_cast<double>(hits) / static_cast<double>(tests) : 0.0;
  state.SetItemsProcessed(tests);
}

}  // namespace

BENCHMARK(BM_FeltCopyPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltMake1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltHitSweep1000)->Unit(benchmark::kMillisecond);

// memory_x_picture: the model's share of the whole puzzle's goal of at most 4.
TESSARO_RATIO(BM_FeltMake1000, BM_FeltCopyPicture);
TESSARO_RATIO(BM_FeltHitSweep1000, BM_FeltCopyPicture);
