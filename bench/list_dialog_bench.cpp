// Opening the two list dialogs with 1000 entries against opening them with 30, in the same run:
// the list built and its first frame of rows drawn (the previews of the rows shown made), with
// a fresh pack library each time as on the first opening. Pictures lie in packs of ten (of the
// build's generated pictures, compressed as the pack tool does), or in one pack with its own
// preview table as the game writes the player's photos; saves are copies of one preview file.
// The counter heapMB is the heap the open list holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "bench_game.h"
#include "gfx/display.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "platform/files.h"
#include "ratio.h"
#include "res/picture_previews.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"
#include "ui/list_state.h"
#include "ui/picture_list.h"
#include "ui/saved_list.h"

namespace {
namespace fs = std::filesystem;
constexpr int kPerPack = 10;

// A scratch folder of `count` pictures (packs of ten, or one own pack) or `count` saves.
class ListFolder {
 public:
  enum class Kind { Packs, OwnPack, Saves };
  ListFolder(Kind kind, int count) {
    std::string pattern = (fs::temp_directory_path() / "tessaro-bench-lists-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return;
    path = std::string(buf.data()) + "/";
    if (kind == Kind::Saves) ok = MakeSaves(count);
    else ok = MakePictures(kind == Kind::OwnPack, count);
  }
  ~ListFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
  bool ok = false;

 private:
  // The first ten puzzle pictures of the build's own pack, as stored bytes.
  static std::vector<std::vector<uint8_t>> SourcePictures() {
    std::vector<std::vector<uint8_t>> out;
    Pack pack;
    if (!pack.Open((ReadExeDirectory(nullptr) + "../game/tessaro.yav").c_str(), 0)) return out;
    for (int i = 0; i < pack.EntryCount() && out.size() < kPerPack; ++i) {
      const PackEntry& e = pack.Entry(i);
      if (e.tag != MakeTag("fons")) continue;
      uint32_t tag = 0, size = 0;
      const uint8_t* data = pack.GetEntry(e.name, tag, &size);
      if (data) out.emplace_back(data, data + size);
      pack.ReleaseEntry(e.name);
    }
    return out;
  }

  bool MakePictures(bool own, int count) {
    const std::vector<std::vector<uint8_t>> pictures = SourcePictures();
    if (pictures.size() < kPerPack) return false;
    if (own) {
      // One pack of `count` pictures with its preview table. Only ten pictures are stored: the
      // other records point at their data, so that the file stays small (the list reads none).
      PackWriter w;
      w.SetDirectoryMethod(StreamMethod::Raw);
      picture_previews::PreviewTableWriter previews;
      const uint8_t one = 0;
      for (int i = 0; i < count; ++i) {
        const std::string name = "photo" + std::to_string(i);
        const std::vector<uint8_t>& picture = pictures[i % kPerPack];
        const bool stored = i < kPerPack;
        if (!w.AddEntry(name, MakeTag("fons"), stored ? std::span<const uint8_t>(picture) : std::span<const uint8_t>(&one, 1)) ||
            !previews.Add(w, name, picture))
          return false;
      }
      if (!previews.WriteTo(w)) return false;
      std::vector<uint8_t> bytes = w.Bytes();
      const uint32_t directory = ReadLe32(bytes.data() + 24);
      auto record = [&](int i) { return bytes.data() + directory + 40 * static_cast<size_t>(i); };
      for (int i = kPerPack; i < count; ++i)
        for (int field : {8, 16, 36}) StoreLe32(record(i) + field, ReadLe32(record(i % kPerPack) + field));
      FILE* f = std::fopen((path + "myphotos.yav").c_str(), "wb");
      if (!f) return false;
      const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      return std::fclose(f) == 0 && written;
    }
    PackWriter w;
    for (int i = 0; i < kPerPack; ++i)
      if (!w.AddEntry("pic" + std::to_string(i), MakeTag("fons"), pictures[i])) return false;
    if (!w.Write(path + "p0000.yav")) return false;
    for (int p = 1; p * kPerPack < count; ++p) {
      char name[16];
      std::snprintf(name, sizeof name, "p%04d.yav", p);
      std::error_code ec;
      if (!fs::copy_file(path + "p0000.yav", path + name, ec)) return false;
    }
    return true;
  }

  bool MakeSaves(int count) {
    std::vector<uint16_t> thumbnail(saved_puzzle::kPreviewPixels);
    for (int i = 0; i < saved_puzzle::kPreviewPixels; ++i) thumbnail[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    {
      BlockFile f(path + "s0000.prv", BlockFile::Mode::Write);
      WritePreviewFile(thumbnail.data(), f, PixelLayout{});
      f.Close();
    }
    for (int i = 1; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "s%04d.prv", i);
      std::error_code ec;
      if (!fs::copy_file(path + "s0000.prv", path + name, ec)) return false;
    }
    return true;
  }
};

template <class List, class Build>
void OpenList(benchmark::State& state, const ListFolder& folder, Build build) {
  if (!StartBenchGame()) {
    state.SkipWithError("no runnable folder with pint beside the build");
    return;
  }
  if (!folder.ok) {
    state.SkipWithError("the scratch folder could not be made");
    return;
  }
  double held = 0;
  int entries = 0;
  Display display;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    {
      PackLibrary library(folder.path.c_str());
      List list;
      build(list, folder.path, &library);
      ui::DrawList(display, list, nullptr, ui::kPreviewRect);
      held = static_cast<double>(mallinfo2().uordblks - before);
      entries = list.count;
      list.Free();
    }
    benchmark::ClobberMemory();
  }
  state.counters["heapMB"] = held / (1 << 20);
  state.counters["entries"] = entries;
}

const ListFolder& Folder(ListFolder::Kind kind, int count) {
  static std::map<std::pair<int, int>, ListFolder*> byKey;
  auto& slot = byKey[{static_cast<int>(kind), count}];
  if (!slot) {
    slot = new ListFolder(kind, count);
    AtBenchEnd([f = slot] { delete f; });
  }
  return *slot;
}

void OpenPictureList(benchmark::State& state, ListFolder::Kind kind, int count) {
  if (!StartBenchGame()) {
    state.SkipWithError("no runnable folder with pint beside the build");
    return;
  }
  // The picture list reads the packs of the library, made on the folder for each round.
  OpenList<PictureList>(state, Folder(kind, count), [](PictureList& list, const std::string&, PackLibrary* packs) {
    BuildPictureList(list, packs);
  });
}
void OpenSavedList(benchmark::State& state, int count) {
  OpenList<SavedList>(state, Folder(ListFolder::Kind::Saves, count),
                      [](SavedList& list, const std::string& path, PackLibrary*) { BuildSavedList(list, path); });
}

void BM_OpenPictureList30(benchmark::State& s) { OpenPictureList(s, ListFolder::Kind::Packs, 30); }
void BM_OpenPictureList1000(benchmark::State& s) { OpenPictureList(s, ListFolder::Kind::Packs, 1000); }
void BM_OpenOwnPhotoList30(benchmark::State& s) { OpenPictureList(s, ListFolder::Kind::OwnPack, 30); }
void BM_OpenOwnPhotoList1000(benchmark::State& s) { OpenPictureList(s, ListFolder::Kind::OwnPack, 1000); }
void BM_OpenSavedList30(benchmark::State& s) { OpenSavedList(s, 30); }
void BM_OpenSavedList1000(benchmark::State& s) { OpenSavedList(s, 1000); }
}  // namespace

BENCHMARK(BM_OpenPictureList30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPictureList1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOwnPhotoList30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOwnPhotoList1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSavedList30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSavedList1000)->Unit(benchmark::kMillisecond);
TESSARO_RATIO(BM_OpenPictureList1000, BM_OpenPictureList30);
TESSARO_RATIO(BM_OpenOwnPhotoList1000, BM_OpenOwnPhotoList30);
TESSARO_RATIO(BM_OpenSavedList1000, BM_OpenSavedList30);
