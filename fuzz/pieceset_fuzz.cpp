// libFuzzer target: the piece set of a cut as the puzzle builder reads it from a pack entry. The
// input is entry "cut", the first of its pack, so that the block offsets of its records address
// the input itself. The puzzle's picture is an entry of another pack, 200 x 216: room for the
// seeds, corners of real cuts (2 x 2 of the 8 x 6 cut, 4 x 3 of the 20 x 12 one), at a tenth of a
// full picture's cost per input. A refused cut must leave the table empty; a puzzle that was built
// must hold every piece of its grid.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "pack/pack_library.h"
#include "platform/random.h"
#include "puzzle_checks.h"

namespace {
fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

// The builder's reading of a cut entry: the one call to repoint when the builder moves.
bool BuildFromCut(PuzzleTable& table, const char* cutPack) {
  return table.BuildPuzzle("cut", cutPack, "pic", fuzz::kPicturePack.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ServePicture(200, 216);
  File();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && fuzz::UnpackedTotal(data, size, 12, 12, ReadLe32(data)) > fuzz::kMaxUnpackedTotal) return 0;
  File().Set(fuzz::RawPack({{"cut", MakeTag("cut0"), {data, size}}}));
  PackLibrary library(fuzz::kFolder);
  {
    PuzzleSettings settings;
    RandomGenerator random;
    PuzzleTable table{settings, random, &library};
    fuzz::CheckTable(table, BuildFromCut(table, File().Name().c_str()));
  }
  return 0;
}
