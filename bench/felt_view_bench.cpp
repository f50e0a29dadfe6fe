// The large table's view at 1920 x 1080: a whole frame of a 1000-piece deal of a 2560 x 1600
// picture at the zoom that shows the whole felt, the frame after one zoom notch (every visible
// piece made again at the new scale), and one step of dragging a piece; each against one memcpy
// of a 1920 x 1080 frame. The fitted frame also reports what the picture, the cut and the view
// hold, as a multiple of the picture's 32-bit pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/felt_view.h"
#include "puzzle/cut_generator.h"
#include "ratio.h"

namespace {

constexpr int kWindowW = 1920, kWindowH = 1080;
constexpr int kPicW = 2560, kPicH = 1600;
constexpr int32_t kSpacing = 115;  // felt pixels between the pieces of the deal

struct Deal {
  std::vector<uint32_t> pixels;
  cutgen::GeneratedCut cut;
  felt::State state;
  int32_t fitScale = 0;

  Deal() {
    pixels.resize(static_cast<size_t>(kPicW) * kPicH);
    uint32_t noise = 12345;
    for (int y = 0; y < kPicH; ++y)
      for (int x = 0; x < kPicW; ++x) {
        noise = noise * 1103515245u + 12345u;
        const uint32_t n = (noise >> 16) & 31;
        pixels[static_cast<size_t>(y) * kPicW + x] =
            0xFF000000u | ((x * 255 / kPicW + n) & 255) << 16 | ((y * 255 / kPicH) & 255) << 8 | ((x ^ y) & 255);
      }
    cut = cutgen::GenerateCut(kPicW, kPicH, 1000, 0xC0FFEEu);
    state.pictureW = kPicW, state.pictureH = kPicH;
    state.cols = cut.cols, state.rows = cut.rows;
    state.felt = {0, 0, cut.cols * kSpacing + 200, cut.rows * kSpacing + 200};
    state.place = {(state.felt.w - kPicW) / 2, (state.felt.h - kPicH) / 2};
    for (int i = 0; i < static_cast<int>(cut.pieces.size()); ++i) {
      const cutgen::CutPiece& p = cut.pieces[static_cast<size_t>(i)];
      const uint8_t turn = static_cast<uint8_t>((i * 7) % 4);
      const felt::Box b = felt::TurnBox(turn, {p.x, p.y, p.width, p.height});
      const int32_t tx = 100 + (i % cut.cols) * kSpacing, ty = 100 + (i / cut.cols) * kSpacing;
      state.groups.push_back({{i}, {tx - b.x, ty - b.y}, turn, felt::kNoTray});
    }
    fitScale = static_cast<int32_t>(std::min(int64_t{kWindowW} * 1024 / state.felt.w, int64_t{kWindowH} * 1024 / state.felt.h));
    state.view = {state.felt.w / 2, state.felt.h / 2, fitScale};
  }
  PictureView Picture() const { return {pixels.data(), kPicW, kPicH}; }
  double PictureBytes() const { return 4.0 * kPicW * kPicH; }
};

Deal& TheDeal() {
  static Deal d;
  return d;
}

void BM_CopyWindowFrame(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWindowW) * kWindowH, 0x80402010u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_FeltFrameFit(benchmark::State& state) {
  Deal& d = TheDeal();
  FeltView view;
  view.SetPuzzle(d.Picture(), &d.cut);
  Canvas canvas;
  canvas.Resize(kWindowW, kWindowH);
  view.Draw(d.state, {}, canvas);
  for (auto _ : state) {
    view.InvalidateAll();
    benchmark::DoNotOptimize(view.Draw(d.state, {}, canvas).size());
  }
  state.counters["memory_x_picture"] =
      (d.PictureBytes() + static_cast<double>(cutgen::CutMemory(d.cut)) + static_cast<double>(view.MemoryBytes())) /
      d.PictureBytes();
}

void BM_FeltFrameZoomNotch(benchmark::State& state) {
  Deal& d = TheDeal();
  FeltView view;
  Canvas canvas;
  canvas.Resize(kWindowW, kWindowH);
  felt::State zoomed = d.state;
  zoomed.view.scale = d.fitScale * 5 / 4;
  for (auto _ : state) {
    state.PauseTiming();
    view.SetPuzzle(d.Picture(), &d.cut);  // no sprite of the new scale kept
    view.Draw(d.state, {}, canvas);
    state.ResumeTiming();
    benchmark::DoNotOptimize(view.Draw(zoomed, {}, canvas).size());
  }
  state.counters["memory_x_picture"] =
      (d.PictureBytes() + static_cast<double>(cutgen::CutMemory(d.cut)) + static_cast<double>(view.MemoryBytes())) /
      d.PictureBytes();
}

void DragStep(benchmark::State& state, int32_t scale) {
  Deal& d = TheDeal();
  FeltView view;
  view.SetPuzzle(d.Picture(), &d.cut);
  Canvas canvas;
  canvas.Resize(kWindowW, kWindowH);
  felt::State s = d.state;
  s.view.scale = scale;
  // The piece at the window's centre, on top as a dragged one is.
  const size_t middle = static_cast<size_t>(d.cut.cols * (d.cut.rows / 2) + d.cut.cols / 2);
  felt::Group dragged = s.groups[middle];
  s.groups.erase(s.groups.begin() + static_cast<std::ptrdiff_t>(middle));
  s.groups.push_back(dragged);
  view.Draw(s, {}, canvas);
  int step = 0;
  size_t pixels = 0;
  for (auto _ : state) {
    const int32_t d8 = (step++ & 8) ? -6 : 6;
    s.groups.back().origin.x += d8;
    s.groups.back().origin.y += d8 / 2;
    for (const WindowBox& b : view.Draw(s, {}, canvas)) pixels += static_cast<size_t>(b.Area());
  }
  state.counters["window_px_drawn"] = static_cast<double>(pixels) / static_cast<double>(std::max(1, step));
}

void BM_FeltDragStepFit(benchmark::State& state) { DragStep(state, TheDeal().fitScale); }
void BM_FeltDragStepOneToOne(benchmark::State& state) { DragStep(state, 1024); }

}  // namespace

BENCHMARK(BM_CopyWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltFrameFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltFrameZoomNotch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltDragStepFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeltDragStepOneToOne)->Unit(benchmark::kMillisecond);

// Goals, with a memcpy of the frame near 0.25 ms: a zoom notch within 25 ms (about 100), a drag
// step far under a frame of 55 a second; memory_x_picture at most 4.
TESSARO_RATIO(BM_FeltFrameFit, BM_CopyWindowFrame);
TESSARO_RATIO(BM_FeltFrameZoomNotch, BM_CopyWindowFrame);
TESSARO_RATIO(BM_FeltDragStepFit, BM_CopyWindowFrame);
TESSARO_RATIO(BM_FeltDragStepOneToOne, BM_CopyWindowFrame);
