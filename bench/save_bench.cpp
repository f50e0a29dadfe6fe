// Saving and opening a "16x10" puzzle in progress, against zlib compressing and inflating the same
// blocks in the same run; the sizes of both files are reported as counters. Reads the runnable
// folder beside the bench program's build folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "bench_game.h"
#include "pack/bytes.h"
#include "platform/paths.h"
#include "res/puzzle_picture.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/random.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "ratio.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"

namespace {
constexpr uint32_t kBlock = BlockFile::kBlockSize;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

// Lays the active piece exactly where it fits a loose piece of the same turn, when there is one.
void PlaceBesideNeighbour(PuzzleApp& app) {
  const PieceShape& a = *app.table().Loose(0)->shape;
  for (int k = 0; k < 4; ++k)
    for (int i = 1; i < app.table().LooseCount(); ++i)
      for (const Piece* m = app.table().Loose(i); m; m = m->next.get()) {
        const PieceShape& b = *m->shape;
        if (b.id != a.sides[k].neighbour || b.turn != a.turn) continue;
        int ex = (a.x + a.refX + a.sides[k].dx) - (b.x + b.refX);
        int ey = (a.y + a.refY + a.sides[k].dy) - (b.y + b.refY);
        app.table().MoveGroup(app.table().Loose(0), -ex, -ey);
        return;
      }
}

// A "16x10" puzzle with a third of its pieces out of the tray and some of those joined, saved
// once into a scratch folder; the game object keeps no picture loaded, so opening decodes it.
struct SavedGame {
  std::unique_ptr<PuzzleApp> app;
  std::unique_ptr<uint16_t[]> thumbnail;
  std::string folder;
  std::string prp, prv;
  std::vector<uint8_t> streamData;  // what the puzzle file's stream carries, padded to blocks
  std::vector<uint8_t> prpBytes;
  int joins = 0;
  bool ready = false;

  SavedGame() {
    const std::string data = ReadExeDirectory(nullptr) + "../game/";
    if (!FileExists(data + "pint")) return;
    char pattern[] = "/tmp/tessaro-save-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = std::string(pattern) + "/";
    for (const char* name : {"pint", "tessaro.yav"})
      std::filesystem::create_symlink(data + name, folder + name);
    app = std::make_unique<PuzzleApp>(GameServices{GameFolders::In(folder), &BenchBackend()});
    std::string picture;
    Pack* pictures = app->packs().GetPack("tessaro.yav");
    for (int i = 0; pictures && i < pictures->EntryCount() && picture.empty(); ++i)
      if (pictures->Entry(i).tag == MakeTag("fons")) picture = pictures->Entry(i).name;
    app->random().Seed(1);
    if (picture.empty() || !app->table().BuildPuzzle("16x10", "pint", picture.c_str(), "tessaro.yav")) return;
    // A thumbnail as varied as a real one: the picture, every fourth pixel or so.
    thumbnail = std::make_unique<uint16_t[]>(saved_puzzle::kPreviewPixels);
    const uint8_t* pixels = app->table().Picture()->GetPixels();
    const uint16_t* palette = app->table().Picture()->GetPalette();
    const int w = app->table().Picture()->Width(), h = app->table().Picture()->Height();
    for (int r = 0; r < saved_puzzle::kPreviewHeight; ++r)
      for (int c = 0; c < saved_puzzle::kPreviewWidth; ++c)
        thumbnail[r * saved_puzzle::kPreviewWidth + c] =
            palette[pixels[(r * h / saved_puzzle::kPreviewHeight) * w + c * w / saved_puzzle::kPreviewWidth]];
    // Take pieces out one by one; each is laid on its place beside the active group when that
    // one is its neighbour, so that the join finds it.
    for (int n = 0; n < 53 && app->table().Tray().Count() > 0; ++n) {
      app->table().TakeFromTray(app->table().Tray().Count() - 1);
      PlaceBesideNeighbour(*app);
      joins += app->table().TryJoin().Joined();
    }
    prp = SavedPuzzlePath(folder, app->table().PuzzleName(), ".prp");
    prv = SavedPuzzlePath(folder, app->table().PuzzleName(), ".prv");
    if (!SavePuzzle(app->table(), thumbnail.get(), folder)) return;
    prpBytes = FileBytes(prp);
    // The stream's bytes, read back block by block.
    BlockFile in(prp, BlockFile::Mode::Read);
    std::vector<uint8_t> block(kBlock);
    for (size_t at = 0; at < prpBytes.size();) {
      uint32_t payload = ReadLe32(prpBytes.data() + at + 4);
      if (!in.Read(block.data(), kBlock)) return;
      streamData.insert(streamData.end(), block.begin(), block.end());
      at += 8 + payload;
    }
    // Opening must decode the picture again, as after DiscardPuzzle in the game.
    app->table().DiscardPuzzle();
    ready = true;
  }
  ~SavedGame() {
    app.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

SavedGame& Game() { return BenchFixture<SavedGame>(); }

void Counters(benchmark::State& state, const SavedGame& g) {
  state.counters["prp_bytes"] = static_cast<double>(g.prpBytes.size());
  state.counters["prv_bytes"] = static_cast<double>(FileBytes(g.prv).size());
  state.counters["stream_bytes"] = static_cast<double>(g.streamData.size());
  state.counters["blocks"] = static_cast<double>(g.streamData.size() / kBlock);
}

// zlib at the block stream's settings over the same blocks, one deflate stream per block.
void BM_SaveBaselineDeflate(benchmark::State& state) {
  SavedGame& g = Game();
  if (!g.ready) return state.SkipWithError("no game data");
  std::vector<uint8_t> out(BlockFile::kScratchSize);
  for (auto _ : state) {
    size_t total = 0;
    for (size_t at = 0; at < g.streamData.size(); at += kBlock) {
      z_stream z{};
      deflateInit2(&z, 9, Z_DEFLATED, -13, 8, Z_DEFAULT_STRATEGY);
      z.next_in = g.streamData.data() + at;
      z.avail_in = kBlock;
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      total += z.total_out;
      deflateEnd(&z);
    }
    benchmark::DoNotOptimize(total);
  }
  Counters(state, g);
}

// Both files, each written beside its name and moved over it (the move includes a sync).
void BM_SavePuzzle16x10(benchmark::State& state) {
  SavedGame& g = Game();
  if (!g.ready) return state.SkipWithError("no game data");
  // Saving needs the puzzle on the table: open it once, outside the timing.
  BlockFile in(g.prp, BlockFile::Mode::Read);
  if (!ReadPuzzleFile(g.app->table(), in)) return state.SkipWithError("open failed");
  for (auto _ : state) {
    if (!SavePuzzle(g.app->table(), g.thumbnail.get(), g.folder)) return state.SkipWithError("save failed");
  }
  g.app->table().DiscardPuzzle();
  Counters(state, g);
}

void BM_OpenBaselineInflate(benchmark::State& state) {
  SavedGame& g = Game();
  if (!g.ready) return state.SkipWithError("no game data");
  std::vector<uint8_t> out(kBlock);
  for (auto _ : state) {
    for (size_t at = 0; at + 8 <= g.prpBytes.size();) {
      uint32_t payload = ReadLe32(g.prpBytes.data() + at + 4);
      if (payload < kBlock) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<Bytef*>(g.prpBytes.data() + at + 8);
        z.avail_in = payload;
        z.next_out = out.data();
        z.avail_out = kBlock;
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
      } else {
        std::memcpy(out.data(), g.prpBytes.data() + at + 8, kBlock);
      }
      benchmark::DoNotOptimize(out.data());
      at += 8 + payload;
    }
  }
  Counters(state, g);
}

// Reading the puzzle file onto an empty table: records, checks and the picture from its pack.
void BM_OpenPuzzle16x10(benchmark::State& state) {
  SavedGame& g = Game();
  if (!g.ready) return state.SkipWithError("no game data");
  for (auto _ : state) {
    BlockFile in(g.prp, BlockFile::Mode::Read);
    if (!ReadPuzzleFile(g.app->table(), in) || in.Failed()) return state.SkipWithError("open failed");
    state.PauseTiming();
    g.app->table().DiscardPuzzle();
    state.ResumeTiming();
  }
  Counters(state, g);
  state.counters["joins"] = g.joins;
}
}  // namespace

BENCHMARK(BM_SaveBaselineDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePuzzle16x10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBaselineInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPuzzle16x10)->Unit(benchmark::kMillisecond);
TESSARO_RATIO(BM_SavePuzzle16x10, BM_SaveBaselineDeflate);
TESSARO_RATIO(BM_OpenPuzzle16x10, BM_OpenBaselineInflate);
