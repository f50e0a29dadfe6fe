// Saving and opening a 1000-piece large-table puzzle, against zlib deflating (level 1) and
// inflating the same bytes in the same run. The save writes the state, its preview and the
// picture's fingerprint, each synced and moved into place; the open reads and checks the state.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "felt/felt_state.h"
#include "gfx/pixel_layout.h"
#include "puzzle/cut_generator.h"
#include "ratio.h"
#include "save/felt_save.h"
#include "save/saved_puzzle.h"

namespace {
struct FeltGame {
  felt::State state;
  std::vector<uint16_t> thumbnail;
  std::string folder, path;
  std::vector<uint8_t> saved;     // what the save writes: the state's file and the preview's pixels
  std::vector<uint8_t> file;      // the state's file alone
  std::vector<uint8_t> deflated;  // `file` at level 1, for the open's baseline
  bool ready = false;

  FeltGame() {
    char pattern[] = "/tmp/tessaro-felt-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = std::string(pattern) + "/";
    felt::State& s = state;
    s.pictureName = "Harbour";
    s.picturePack = "tessaro.yav";
    s.pictureW = 2048;
    s.pictureH = 1536;
    s.pieceCount = 1000;
    s.cutSeed = 77;
    if (!cutgen::ChooseCutGrid(s.pictureW, s.pictureH, s.pieceCount, s.cols, s.rows)) return;
    s.felt = {0, 0, 3 * s.pictureW, 3 * s.pictureH};
    s.place = {s.pictureW, s.pictureH};
    s.trays = {{{10, 20, 600, 300}, "Ränder", true, 0}, {{700, 20, 500, 300}, "空", false, 0},
               {{10, 400, 900, 200}, "Ciel ☁", false, 0}};
    // A game begun: a tenth of the pieces joined in runs of up to eight, the rest single, loose or
    // in trays.
    const int pieces = s.cols * s.rows;
    for (int i = 0; i < pieces;) {
      felt::Group g;
      const int n = i < pieces / 10 ? std::min(1 + (i * 7) % 8, pieces - i) : 1;
      for (int k = 0; k < n; ++k) g.pieces.push_back(i + k);
      g.origin = {(i * 733) % s.felt.w, (i * 419) % s.felt.h};
      g.turn = static_cast<uint8_t>(i % 4);
      g.tray = n == 1 && i % 3 == 0 ? i % 3 : felt::kNoTray;
      s.groups.push_back(std::move(g));
      i += n;
    }
    s.playedMs = 3600000;
    thumbnail.resize(saved_puzzle::kPreviewPixels);
    for (int r = 0; r < saved_puzzle::kPreviewHeight; ++r)
      for (int c = 0; c < saved_puzzle::kPreviewWidth; ++c)
        thumbnail[r * saved_puzzle::kPreviewWidth + c] = static_cast<uint16_t>((r / 3) << 11 | (c * r / 50 % 64) << 5 | (c / 7));
    file = EncodeFeltState(state);
    saved = file;
    for (uint16_t p : thumbnail) {
      saved.push_back(static_cast<uint8_t>(p));
      saved.push_back(static_cast<uint8_t>(p >> 8));
    }
    deflated.resize(compressBound(static_cast<uLong>(file.size())));
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = file.data();
    z.avail_in = static_cast<uInt>(file.size());
    z.next_out = deflated.data();
    z.avail_out = static_cast<uInt>(deflated.size());
    deflate(&z, Z_FINISH);
    deflated.resize(z.total_out);
    deflateEnd(&z);
    path = folder + "big" + felt_save::kExtension;
    ready = SaveFeltPuzzle(state, thumbnail.data(), PixelLayout{}, 0x1234, folder, "big").ok;
  }
  ~FeltGame() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

FeltGame& Game() { return BenchFixture<FeltGame>(); }

void Counters(benchmark::State& state, const FeltGame& g) {
  state.counters["groups"] = static_cast<double>(g.state.groups.size());
  state.counters["prl_bytes"] = static_cast<double>(g.file.size());
  state.counters["prl_deflated_bytes"] = static_cast<double>(g.deflated.size());
  state.counters["saved_bytes"] = static_cast<double>(g.saved.size());
}

void BM_FeltSaveBaselineDeflate(benchmark::State& state) {
  FeltGame& g = Game();
  if (!g.ready) return state.SkipWithError("no scratch folder");
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(g.saved.size())));
  for (auto _ : state) {
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = g.saved.data();
    z.avail_in = static_cast<uInt>(g.saved.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    benchmark::DoNotOptimize(z.total_out);
    deflateEnd(&z);
  }
  Counters(state, g);
}

// The three files written under their own names, synced and committed together.
void BM_FeltSave1000(benchmark::State& state) {
  FeltGame& g = Game();
  if (!g.ready) return state.SkipWithError("no scratch folder");
  for (auto _ : state)
    if (!SaveFeltPuzzle(g.state, g.thumbnail.data(), PixelLayout{}, 0x1234, g.folder, "big").ok) return state.SkipWithError("save failed");
  Counters(state, g);
}

// The same save into a folder in memory (/dev/shm), where a sync costs nothing: what the save
// itself costs, apart from waiting for the disk.
struct MemoryFolder {
  std::string path;
  MemoryFolder() {
    char pattern[] = "/dev/shm/tessaro-felt-bench-XXXXXX";
    if (mkdtemp(pattern)) path = std::string(pattern) + "/";
  }
  ~MemoryFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

void BM_FeltSave1000InMemory(benchmark::State& state) {
  FeltGame& g = Game();
  static MemoryFolder memory;
  if (!g.ready || memory.path.empty()) return state.SkipWithError("no scratch folder");
  for (auto _ : state)
    if (!SaveFeltPuzzle(g.state, g.thumbnail.data(), PixelLayout{}, 0x1234, memory.path, "big").ok) return state.SkipWithError("save failed");
  Counters(state, g);
}

void BM_FeltOpenBaselineInflate(benchmark::State& state) {
  FeltGame& g = Game();
  if (!g.ready) return state.SkipWithError("no scratch folder");
  std::vector<uint8_t> out(g.file.size());
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = g.deflated.data();
    z.avail_in = static_cast<uInt>(g.deflated.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
    inflateEnd(&z);
  }
  Counters(state, g);
}

// The file read whole, its digest and every field checked, the state made.
void BM_FeltOpen1000(benchmark::State& state) {
  FeltGame& g = Game();
  if (!g.ready) return state.SkipWithError("no scratch folder");
  for (auto _ : state) {
    felt::State out;
    if (ReadFeltFile(g.path, out) != LoadFailure::None) return state.SkipWithError("open failed");
    benchmark::DoNotOptimize(out.groups.data());
  }
  Counters(state, g);
}
}  // namespace

BENCHMARK(BM_FeltSaveBaselineDeflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeltSave1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeltSave1000InMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeltOpenBaselineInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FeltOpen1000)->Unit(benchmark::kMicrosecond);
TESSARO_RATIO(BM_FeltSave1000, BM_FeltSaveBaselineDeflate);
TESSARO_RATIO(BM_FeltSave1000InMemory, BM_FeltSaveBaselineDeflate);
TESSARO_RATIO(BM_FeltOpen1000, BM_FeltOpenBaselineInflate);
