// The puzzle's costs on the real "16x10" cut: a whole table frame with every piece loose and the
// tray drawn (against a plain copy of one frame's bytes), a join attempt among 160 loose groups, and
// building a new puzzle. Reads the runnable folder beside the bench program's build folder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "puzzle/table_view.h"
#include "res/puzzle_picture.h"
#include "bench_game.h"
#include "gfx/damage.h"
#include "gfx/display.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sdl/change_tracker.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "ratio.h"
#include "res/puzzle_picture.h"

namespace {

// The game, started once on the headless backend with the runnable folder's data.
struct Table {
  std::string picture;
  bool ready = false;

  Table() {
    if (!StartBenchGame()) return;
    Pack* pictures = BenchApp().packs().GetPack("tessaro.yav");
    for (int i = 0; pictures && i < pictures->EntryCount() && picture.empty(); ++i) {
      if (pictures->Entry(i).tag == MakeTag("fons")) picture = pictures->Entry(i).name;
    }
    ready = !picture.empty() && Build();
  }

  bool Build(const char* cut = "16x10") {
    PuzzleApp& app = BenchApp();
    app.table().DiscardPuzzle();
    app.random().Seed(1);
    return app.table().BuildPuzzle(cut, "pint", picture.c_str(), "tessaro.yav");
  }

  // Every tray group onto the table, where it lies; the tray stays, empty.
  void AllLoose() {
    PuzzleApp& app = BenchApp();
    TableSnapshot s = app.table().Snapshot();
    for (GroupRecord& g : s.trayGroups) s.looseGroups.push_back(std::move(g));
    s.trayGroups.clear();
    auto picture = std::make_unique<PuzzlePicture>(&app.packs(), s.puzzleName, s.puzzlePack);
    picture->Load();
    app.table().Restore(std::move(s), std::move(picture));
  }
};

Table& TheTable() { return BenchFixture<Table>(); }

// The table ready for a benchmark (with a fresh puzzle built when `build`), or null with the
// benchmark skipped when the runnable folder is missing.
Table* ReadyTable(benchmark::State& state, bool build = true) {
  Table& t = TheTable();
  if (!t.ready || (build && !t.Build())) {
    state.SkipWithError("no runnable folder with pint and tessaro.yav beside the build");
    return nullptr;
  }
  return &t;
}

void BM_PuzzleFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> source(kScreenWidth * kScreenHeight, 0x1234);
  std::vector<uint16_t> target(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kScreenWidth * kScreenHeight * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_PuzzleTableFrame160Loose(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  state.counters["loose"] = app.table().LooseCount();
  for (auto _ : state) {
    app.DrawTable();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_TryJoin160Loose(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  // The active piece far from every neighbour: the search looks at every pair and finds none.
  app.table().MoveGroup(app.table().Loose(0), 2000, 2000);
  bool joined = false;
  for (auto _ : state) {
    joined |= app.table().TryJoin().Joined();
    benchmark::DoNotOptimize(joined);
  }
  if (joined) state.SkipWithError("a join happened");
  state.counters["loose"] = app.table().LooseCount();
}

void BuildPuzzle(benchmark::State& state, const char* cut) {
  Table* ready = ReadyTable(state, false);
  if (!ready) return;
  Table& t = *ready;
  for (auto _ : state) {
    if (!t.Build(cut)) {
      state.SkipWithError("the puzzle was not built");
      break;
    }
  }
  t.Build();  // the other benchmarks start from the "16x10" table
}

void BM_BuildPuzzle16x10(benchmark::State& state) { BuildPuzzle(state, "16x10"); }
// The largest cut the options offer: 240 pieces read, stamped and dealt.
void BM_BuildPuzzle20x12(benchmark::State& state) { BuildPuzzle(state, "20x12"); }

// A tick with nothing changed, as the window presenter sees it: the table drawn over its kept
// layer, then the change tracker, told where that drew or comparing the whole frame.
void UnchangedTick(benchmark::State& state, bool told) {
  if (!ReadyTable(state)) return;
  PuzzleApp& app = BenchApp();
  const uint16_t* frame = app.TableDisplay().BackPixels();
  ChangeTracker tracker;
  app.DrawTable();
  tracker.Update(frame);
  DamageLog::Mark mark = app.TableDisplay().Damage().Now();
  size_t shown = 0;
  for (auto _ : state) {
    app.DrawTable();
    FrameChanges changes;
    const bool known = told && app.TableDisplay().Damage().Since(mark, changes);
    shown += tracker.Update(frame, known ? &changes : nullptr).size();
    mark = app.TableDisplay().Damage().Now();
  }
  if (shown > 0) state.SkipWithError("an unchanged tick showed something");
}
void BM_PuzzleUnchangedTick(benchmark::State& s) { UnchangedTick(s, true); }
void BM_PuzzleUnchangedTickWholeCompare(benchmark::State& s) { UnchangedTick(s, false); }

// The parts of the frame: the table's own images without a puzzle, and the 160 pieces alone.
void BM_PuzzleBackdropOnly(benchmark::State& state) {
  if (!ReadyTable(state, false)) return;
  PuzzleApp& app = BenchApp();
  app.table().DiscardPuzzle();
  for (auto _ : state) {
    app.DrawTable();
    benchmark::ClobberMemory();
  }
  TheTable().Build();
}

void BM_PuzzlePiecesOnly(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  const uint16_t* palette = app.table().Picture()->GetPalette();
  int64_t pixels = 0;
  for (int i = 0; i < app.table().LooseCount(); ++i) pixels += static_cast<int64_t>(app.table().Loose(i)->shape->PixelCount());
  for (auto _ : state) {
    for (int i = app.table().LooseCount() - 1; i >= 0; --i) DrawGroup(app.TableDisplay().Target(), *app.table().Loose(i), palette);
    benchmark::ClobberMemory();
  }
  state.counters["boxPixels"] = static_cast<double>(pixels);
}
}  // namespace

BENCHMARK(BM_PuzzleFrameCopy);
// The same frame when a group under the active one moves every time, so the kept table layer is
// redrawn (and kept again) on every frame: the cost of a frame in which the table changes.
void BM_PuzzleTableFrameChanging(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  const Piece* under = app.table().Loose(1);
  if (!under) {
    state.SkipWithError("fewer than two loose groups");
    return;
  }
  int step = 1;
  for (auto _ : state) {
    app.table().MoveGroup(under, step, 0);
    step = -step;
    app.DrawTable();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}
// The frame while the active group is dragged (its lifted shadow drawn every frame), and while a
// selection covers nearly the whole table (its tint drawn every frame); nothing under them changes.
void BM_PuzzleTableFrameDragging(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  app.table().SetHeld(true);
  int step = 1;
  for (auto _ : state) {
    app.table().DragActive(step, 0);
    step = -step;
    app.DrawTable();
    benchmark::ClobberMemory();
  }
  app.table().SetHeld(false);
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

// state.range(0): the selection's width and height in per cent of the table's; the groups it
// catches are held. The play screen's own tick draws the frame.
void BM_PuzzleTableFrameSelection(benchmark::State& state) {
  Table* ready = ReadyTable(state);
  if (!ready) return;
  Table& t = *ready;
  t.AllLoose();
  PuzzleApp& app = BenchApp();
  const int w = static_cast<int>(778 * state.range(0) / 100), h = static_cast<int>(578 * state.range(0) / 100);
  app.table().SetSelectRect(11, 11, 11 + w, 11 + h);
  app.table().CollectSelection();
  state.counters["selected"] = app.table().SelectionCount();
  for (auto _ : state) {
    app.play().Handle(ScreenInput{Event::Of(EventType::Tick), 400, 300}, app.table(), app);
    benchmark::ClobberMemory();
  }
  app.table().DropSelection();
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}
BENCHMARK(BM_PuzzleTableFrame160Loose);
BENCHMARK(BM_PuzzleTableFrameDragging);
BENCHMARK(BM_PuzzleTableFrameSelection)->Arg(50)->Arg(100);
BENCHMARK(BM_PuzzleTableFrameChanging);
BENCHMARK(BM_TryJoin160Loose);
BENCHMARK(BM_BuildPuzzle16x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPuzzle20x12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuzzleUnchangedTick);
BENCHMARK(BM_PuzzleUnchangedTickWholeCompare);
BENCHMARK(BM_PuzzleBackdropOnly);
BENCHMARK(BM_PuzzlePiecesOnly);
TESSARO_RATIO(BM_PuzzleTableFrame160Loose, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleTableFrameDragging, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleTableFrameSelection/50, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleTableFrameSelection/100, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleTableFrameChanging, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleUnchangedTick, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleUnchangedTickWholeCompare, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzleBackdropOnly, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_PuzzlePiecesOnly, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_BuildPuzzle16x10, BM_PuzzleFrameCopy);
TESSARO_RATIO(BM_BuildPuzzle20x12, BM_PuzzleFrameCopy);
