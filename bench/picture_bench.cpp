// Drawing pictures as the screens do, against a plain copy of one frame (BM_CopyFrame, same run):
// a full-screen opaque and a full-screen transparent picture, and a whole main-menu frame drawn
// from its pictures (the table's borders, "mainfon", the badge, the menu button and the six
// buttons) as on a frame where the kept table layer does not apply.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "app/puzzle_app.h"
#include "bench_game.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "ratio.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"

namespace {
constexpr int kW = 800, kH = 600;

// A full-screen picture held in memory as a loaded entry would be: random indices, colour 0 for
// index 0 (transparent in the glass one, one pixel in 256).
class HeldPicture : public Picture {
 public:
  explicit HeldPicture(bool glass) : Picture(nullptr, "held", kTgaMarkerPack), data(kPixelOffset + kW * kH) {
    std::mt19937 rng(7);
    for (size_t i = kPixelOffset; i < data.size(); ++i) data[i] = static_cast<uint8_t>(rng());
    const Placement at{0, 0, 0, 0, kW, kH};
    std::memcpy(data.data() + kPlacementOffset, &at, sizeof at);
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(i * 257);
    colours[0] = 0;
    std::memcpy(data.data() + kPaletteOffset, colours, sizeof colours);
    header = data.data();
    placement = reinterpret_cast<Placement*>(data.data() + kPlacementOffset);
    palette = reinterpret_cast<uint16_t*>(data.data() + kPaletteOffset);
    pixels = data.data() + kPixelOffset;
    drawRoutine = glass ? BlitIndexedTransparent : BlitIndexed;
    hitRoutine = glass ? HitIndexed : HitRect;
    loaded = true;
  }

 private:
  std::vector<uint8_t> data;
};

void DrawHeld(benchmark::State& state, bool glass) {
  std::vector<uint16_t> surface(kW * kH);
  const DrawTarget to{surface.data(), nullptr, BenchPlainBlits()};
  {
    HeldPicture picture(glass);
    for (auto _ : state) {
      picture.Draw(to);
      benchmark::ClobberMemory();
    }
    state.counters["copyBytes"] = static_cast<double>(picture.ConvertedBytes());
  }
  state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}

void BM_DrawOpaquePicture(benchmark::State& state) { DrawHeld(state, false); }
void BM_DrawGlassPicture(benchmark::State& state) { DrawHeld(state, true); }

void BM_MenuFrame(benchmark::State& state) {
  if (!StartBenchGame()) {
    state.SkipWithError("no runnable folder with pint beside the build");
    return;
  }
  PuzzleApp& app = BenchApp();
  ResourceSet& r = app.res();
  app.res().LoadMenuImages();
  Picture* const frame[] = {r.mainfon, r.rf,     r.lf,     r.bf,     r.tf,     r.u_expert, r.knopka,
                            r.k_exit,  r.k_help, r.k_open, r.k_new,  r.k_info, r.k_save};
  for (Picture* p : frame) {
    if (!p || !p->IsLoaded()) {
      state.SkipWithError("a menu picture did not load");
      return;
    }
  }
  for (auto _ : state) {
    for (Picture* p : frame) p->Draw(app.TableDisplay().Target());
    benchmark::ClobberMemory();
  }
  size_t copies = 0;
  for (Picture* p : frame) copies += p->ConvertedBytes();
  state.counters["copyBytes"] = static_cast<double>(copies);
  app.res().UnloadMenuImages();
  state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
}  // namespace

BENCHMARK(BM_DrawOpaquePicture);
BENCHMARK(BM_DrawGlassPicture);
BENCHMARK(BM_MenuFrame);
TESSARO_RATIO(BM_DrawOpaquePicture, BM_CopyFrame);
TESSARO_RATIO(BM_DrawGlassPicture, BM_CopyFrame);
TESSARO_RATIO(BM_MenuFrame, BM_CopyFrame);
