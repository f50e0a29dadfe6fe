// Cutting a 2560 x 1600 picture for the large table, from the seed to the masks, against copying
// that picture's 32-bit pixels once; the 1000-piece cut also reports its memory as a multiple of
// those pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "puzzle/cut_generator.h"
#include "ratio.h"

namespace {

constexpr int kWidth = 2560, kHeight = 1600;
constexpr double kPictureBytes = 4.0 * kWidth * kHeight;

void BM_CopyLargePicture(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x80402010u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void Cut(benchmark::State& state, int pieces) {
  size_t bytes = 0;
  for (auto _ : state) {
    cutgen::GeneratedCut cut = cutgen::GenerateCut(kWidth, kHeight, pieces, 0xC0FFEEu);
    bytes = cutgen::CutMemory(cut);
    benchmark::DoNotOptimize(cut.pieces.data());
  }
  state.counters["pieces"] = pieces;
  state.counters["memory_x_picture"] = static_cast<double>(bytes) / kPictureBytes;
}

void BM_CutLarge1000(benchmark::State& state) { Cut(state, 1000); }
void BM_CutLarge240(benchmark::State& state) { Cut(state, 240); }

}  // namespace

BENCHMARK(BM_CopyLargePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutLarge1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutLarge240)->Unit(benchmark::kMillisecond);

// Goals: at most 60 for 1000 pieces, 20 for 240, and memory_x_picture at most 4.
TESSARO_RATIO(BM_CutLarge1000, BM_CopyLargePicture);
TESSARO_RATIO(BM_CutLarge240, BM_CopyLargePicture);
