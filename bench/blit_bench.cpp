// The full-frame blits against a plain copy of one frame's 960,000 bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_game.h"
#include "gfx/blit.h"
#include "platform/platform.h"

namespace {

// Times two indexed blits over a whole frame, with a memcpy of the same number of 16-bit pixels as
// their baseline. Each benchmark builds its own Frame before its timed loop, so filling the
// buffers is not measured, and each counts two bytes per frame pixel, which makes the throughputs
// comparable.
struct Frame {
  std::vector<uint16_t> surface = std::vector<uint16_t>(kScreenWidth * kScreenHeight);
  std::vector<uint16_t> source = std::vector<uint16_t>(kScreenWidth * kScreenHeight);
  std::vector<uint8_t> indices = std::vector<uint8_t>(kScreenWidth * kScreenHeight);
  uint16_t palette[256];
  DrawTarget to;
  Frame() {
    // The seed is fixed, so each run blits the same indices.
    std::mt19937 rng(7);
    for (auto& i : indices) i = static_cast<uint8_t>(rng());
    // Puts i in both bytes: 1 gives 0x0101, and 255 gives 0xFFFF, the largest value that fits.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 257);
    palette[0] = 0;
    // Points into this Frame's own surface, so a copied Frame would still draw into the original's
    // buffer.
    to = DrawTarget{surface.data(), nullptr, BenchPlainBlits()};
  }
};

void BM_CopyFrame(benchmark::State& state) {
  Frame f;
  for (auto _ : state) {
    std::memcpy(f.surface.data(), f.source.data(), kScreenWidth * kScreenHeight * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_BlitIndexed(benchmark::State& state) {
  Frame f;
  Placement p{0, 0, 0, 0, kScreenWidth, kScreenHeight};
  for (auto _ : state) {
    BlitIndexed(f.to, p, f.palette, f.indices.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_BlitIndexedTransparent(benchmark::State& state) {
  Frame f;
  Placement p{0, 0, 0, 0, kScreenWidth, kScreenHeight};
  for (auto _ : state) {
    BlitIndexedTransparent(f.to, p, f.palette, f.indices.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}
}  // namespace

BENCHMARK(BM_CopyFrame);
BENCHMARK(BM_BlitIndexed);
BENCHMARK(BM_BlitIndexedTransparent);

#include "ratio.h"
// A ratio is printed only if both benchmarks ran, so a filter that leaves out BM_CopyFrame drops
// both.
TESSARO_RATIO(BM_BlitIndexed, BM_CopyFrame);
TESSARO_RATIO(BM_BlitIndexedTransparent, BM_CopyFrame);
