// The classic art put over a window-sized frame, whole and for a dragged piece's change, at
// 1920 x 1080 (1:1) and 3840 x 2160 (3x), each against a plain copy of that window's frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/classic_compositor.h"
#include "ratio.h"

namespace {
std::vector<uint16_t> Noise() {
  std::mt19937 rng(11);
  std::vector<uint16_t> f(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  for (auto& p : f) p = static_cast<uint16_t>(rng());
  return f;
}

void Compose(benchmark::State& state, int w, int h, const PresentRect* part) {
  const std::vector<uint16_t> back = Noise();
  Canvas canvas;
  canvas.Resize(w, h);
  ClassicCompositor comp;
  comp.Configure(PixelLayout{}, w, h);
  std::vector<PresentRect> written;
  const FrameChanges changes{part, 1};
  for (auto _ : state) {
    written.clear();
    comp.Compose(back.data(), part ? &changes : nullptr, canvas, written);
    benchmark::DoNotOptimize(canvas.Pixels());
    benchmark::ClobberMemory();
  }
}

// What a dragged piece changes in one frame: its old and new place, tile-aligned.
constexpr PresentRect kDragged{96, 64, 160, 144};

// The baseline: one plain copy of the window's frame.
void CopyWindow(benchmark::State& state, int w, int h) {
  const std::vector<uint32_t> from(static_cast<size_t>(w) * h, 0xFF204060);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::ClobberMemory();
  }
}

void BM_ComposeArtHD(benchmark::State& s) { Compose(s, 1920, 1080, nullptr); }
void BM_ComposeArt4K(benchmark::State& s) { Compose(s, 3840, 2160, nullptr); }
void BM_ComposeDraggedPiece4K(benchmark::State& s) { Compose(s, 3840, 2160, &kDragged); }
void BM_ComposeArtShrunk(benchmark::State& s) { Compose(s, 640, 480, nullptr); }
void BM_CopyWindowHD(benchmark::State& s) { CopyWindow(s, 1920, 1080); }
void BM_CopyWindow4K(benchmark::State& s) { CopyWindow(s, 3840, 2160); }
void BM_CopyWindowShrunk(benchmark::State& s) { CopyWindow(s, 640, 480); }
}  // namespace

BENCHMARK(BM_ComposeArtHD);
BENCHMARK(BM_ComposeArt4K);
BENCHMARK(BM_ComposeDraggedPiece4K);
BENCHMARK(BM_ComposeArtShrunk);
BENCHMARK(BM_CopyWindowHD);
BENCHMARK(BM_CopyWindow4K);
BENCHMARK(BM_CopyWindowShrunk);

TESSARO_RATIO(BM_ComposeArtHD, BM_CopyWindowHD);
TESSARO_RATIO(BM_ComposeArt4K, BM_CopyWindow4K);
TESSARO_RATIO(BM_ComposeDraggedPiece4K, BM_CopyWindow4K);
TESSARO_RATIO(BM_ComposeArtShrunk, BM_CopyWindowShrunk);
