// The presenter's work per frame: finding what changed and scaling it to a 1024 x 768 window, the
// vector path against the plain one, and both against a plain copy of one frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/sdl/change_tracker.h"
#include "platform/sdl/frame_scaler.h"
#include "ratio.h"

namespace {
constexpr int kW = 800, kH = 600, kWindowW = 1024, kWindowH = 768;

// The fixed seed gives every benchmark here the same frame, so their times can be compared.
std::vector<uint16_t> Noise() {
  std::mt19937 rng(5);
  std::vector<uint16_t> f(kW * kH);
  for (auto& p : f) p = static_cast<uint16_t>(rng());
  return f;
}

// Buffers and the scaler are set up before the timed loop, so only Scale is measured. The window
// has four bytes per pixel, hence the row pitch of kWindowW * 4, and both axes grow by 1.28. A
// part smaller than the frame limits the work to that rectangle.
void Scale(benchmark::State& state, ScaleFilter filter, ScalePath path, PresentRect part) {
  const std::vector<uint16_t> frame = Noise();
  std::vector<uint8_t> window(static_cast<size_t>(kWindowW) * kWindowH * 4);
  FrameScaler scaler;
  scaler.Configure(PixelMasks{}, SurfaceLayout{}, PresentRect{0, 0, kWindowW, kWindowH}, filter);
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.Scale(frame.data(), part, window.data(), kWindowW * 4, path));
    benchmark::ClobberMemory();
  }
}

constexpr PresentRect kWhole{0, 0, kW, kH};
// What a dragged piece changes in one frame: its old and new place, tile-aligned.
constexpr PresentRect kDragged{96, 64, 160, 144};

void BM_ScaleFrameSmoothPlain(benchmark::State& s) { Scale(s, ScaleFilter::Smooth, ScalePath::Plain, kWhole); }
void BM_ScaleFrameSmoothVector(benchmark::State& s) { Scale(s, ScaleFilter::Smooth, ScalePath::Vector, kWhole); }
void BM_ScaleFrameNearestPlain(benchmark::State& s) { Scale(s, ScaleFilter::Nearest, ScalePath::Plain, kWhole); }
void BM_ScaleFrameNearestVector(benchmark::State& s) { Scale(s, ScaleFilter::Nearest, ScalePath::Vector, kWhole); }
void BM_ScaleDraggedPieceSmooth(benchmark::State& s) { Scale(s, ScaleFilter::Smooth, ScalePath::Vector, kDragged); }

// The first Update, outside the timing, gives the tracker a frame to compare with; without it the
// first timed pass would not be a plain comparison.
void Track(benchmark::State& state, bool change) {
  std::vector<uint16_t> frame = Noise();
  ChangeTracker tracker;
  tracker.Update(frame.data());
  uint16_t flip = 0;
  for (auto _ : state) {
    if (change) {
      // flip alternates between 0x0421 and 0, so the masks applied below are 0x0421, then 0x0001.
      // The | 1 keeps the mask from being zero on every second pass, which would leave the frame
      // unchanged.
      flip ^= 0x0421;
      // Touches one pixel in every fourth row, 36 in all. The column offset y % 160 spreads them
      // across the rectangle: row 64 changes x = 160, row 160 changes x = 96.
      for (int y = kDragged.y; y < kDragged.y + kDragged.h; y += 4)
        frame[static_cast<size_t>(y) * kW + kDragged.x + (y % kDragged.w)] ^= flip | 1;
    }
    benchmark::DoNotOptimize(tracker.Update(frame.data()).size());
  }
}
void BM_TrackUnchangedFrame(benchmark::State& s) { Track(s, false); }
void BM_TrackDraggedPiece(benchmark::State& s) { Track(s, true); }

// The baseline: one plain copy of a frame's 960,000 bytes.
void BM_PresentCopyFrame(benchmark::State& state) {
  const std::vector<uint16_t> from = Noise();
  std::vector<uint16_t> to(kW * kH);
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::ClobberMemory();
  }
}
}  // namespace

BENCHMARK(BM_ScaleFrameSmoothPlain);
BENCHMARK(BM_ScaleFrameSmoothVector);
BENCHMARK(BM_ScaleFrameNearestPlain);
BENCHMARK(BM_ScaleFrameNearestVector);
BENCHMARK(BM_ScaleDraggedPieceSmooth);
BENCHMARK(BM_TrackUnchangedFrame);
BENCHMARK(BM_TrackDraggedPiece);
BENCHMARK(BM_PresentCopyFrame);

TESSARO_RATIO(BM_ScaleFrameSmoothVector, BM_ScaleFrameSmoothPlain);
TESSARO_RATIO(BM_ScaleFrameNearestVector, BM_ScaleFrameNearestPlain);
// Not a cost per pixel: the scaler handles 160 x 144 = 23,040 source pixels, 4.8% of the 480,000
// that the baseline copies.
TESSARO_RATIO(BM_ScaleDraggedPieceSmooth, BM_PresentCopyFrame);
TESSARO_RATIO(BM_TrackUnchangedFrame, BM_PresentCopyFrame);
TESSARO_RATIO(BM_TrackDraggedPiece, BM_PresentCopyFrame);
