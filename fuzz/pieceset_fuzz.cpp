// libFuzzer target: the piece set of a cut as the puzzle builder reads it from a pack entry. The
// input is entry "cut", the first of its pack, so that the block offsets of its records address
// the input itself. The puzzle's picture is an entry of another pack, 416 x 320: room for the
// seeds, corners of a real cut, at a third of a full picture's cost per input. A refused
// cut must leave the table empty; a puzzle that was built must hold every piece of its grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/puzzle_app.h"
#include "fuzz_support.h"
#include "pack/pack_library.h"
#include "platform/random.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"

namespace {
constexpr int kPictureFile = 200;

fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

// The builder's reading of a cut entry: the one call to repoint when the builder moves.
bool BuildFromCut(PuzzleApp& app, const char* cutPack) {
  return app.BuildPuzzle("cut", cutPack, "pic", std::to_string(kPictureFile).c_str());
}

int Pieces(const PuzzleApp& app) {
  int n = 0;
  for (int i = 0; i < app.tray->count; ++i)
    for (const Piece* p = app.tray->list[i]; p; p = p->next.get()) ++n;
  for (int i = 0; i < app.looseCount; ++i)
    for (const Piece* p = app.looseGroups[i]; p; p = p->next.get()) ++n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UseMemoryFolder();
  static fuzz::MemoryFile pictures(kPictureFile);
  const std::vector<uint8_t> picture = fuzz::PictureEntry("fons", 0, 0, 416, 320, 256);
  pictures.Set(fuzz::RawPack({{"pic", MakeTag("fons"), picture}}));
  File();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  File().Set(fuzz::RawPack({{"cut", MakeTag("cut0"), {data, size}}}));
  PackLibrary library(fuzz::kFolder);
  SetLibrary(&library);
  SeedRandom(1);
  {
    PuzzleApp app;
    if (BuildFromCut(app, File().Name().c_str())) {
      if (!app.puzzlePresent || !app.picture || Pieces(app) != app.gridW * app.gridH) std::abort();
    } else if (app.puzzlePresent || app.picture || app.looseCount != 0 || app.tray->count != 0) {
      std::abort();
    }
  }
  SetLibrary(nullptr);
  return 0;
}
