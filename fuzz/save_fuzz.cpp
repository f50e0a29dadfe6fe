// libFuzzer target: ReadPuzzleFile through BlockFile. The first byte picks what the rest is: the
// puzzle file itself (block headers and DEFLATE included), the stream data in compressed blocks,
// or the stream data after four valid names in stored blocks, so the group records come at once.
// A refused file must leave the table empty; an accepted one must hold as many pieces as its grid.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "platform/paths.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"

namespace {
std::string folder;

// A small picture beside the "executable" for the files to name: pack "framtga", entry "pic".
void WritePicture(const std::string& path) {
  const int w = 16, h = 12;
  std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 24, 0x20};
  for (int i = 0; i < w * h; ++i) {
    b.push_back(static_cast<uint8_t>(i * 13));
    b.push_back(static_cast<uint8_t>(i * 7));
    b.push_back(static_cast<uint8_t>(i * 3));
  }
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
  }
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

// The blocks a BlockFile would write for `stream`, made in memory: a write stream's safe replace
// syncs the disk, which would slow every run down to a crawl. `compress` false stores every block,
// which is quicker still.
std::vector<uint8_t> EncodeStream(const std::vector<uint8_t>& stream, bool compress) {
  std::vector<uint8_t> file;
  std::vector<uint8_t> block(BlockFile::kBlockSize), packed(BlockFile::kScratchSize);
  for (size_t at = 0; at < stream.size(); at += BlockFile::kBlockSize) {
    std::fill(block.begin(), block.end(), 0);
    std::copy(stream.begin() + at, stream.begin() + std::min(stream.size(), at + BlockFile::kBlockSize), block.begin());
    uint32_t length = 0;
    const bool shrank = compress && CompressBlock(block.data(), BlockFile::kBlockSize, packed.data(), BlockFile::kScratchSize, length);
    const uint8_t* payload = shrank ? packed.data() : block.data();
    if (!shrank) length = BlockFile::kBlockSize;
    for (uint32_t v : {BlockFile::kBlockSize, length})
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    file.insert(file.end(), payload, payload + length);
  }
  return file;
}

int Pieces(const PuzzleApp& app) {
  int n = 0;
  for (int i = 0; i < app.table.tray->count; ++i)
    for (const Piece* p = app.table.tray->list[i]; p; p = p->next.get()) ++n;
  for (int i = 0; i < app.table.looseCount; ++i)
    for (const Piece* p = app.table.looseGroups[i]; p; p = p->next.get()) ++n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/tessaro-save-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  folder = std::string(pattern) + "/";
  SetDataFolders(folder.c_str());
  WritePicture(folder + "pic");
  std::atexit([] {
    for (const char* name : {"pic", "f.prp"}) std::remove((folder + name).c_str());
    rmdir(folder.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = folder + "f.prp";
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    WriteFile(path, data, size);
  } else {
    std::vector<uint8_t> stream;
    if (mode == 2) {
      stream.resize(64);
      std::memcpy(&stream[0], "8x6", 3);
      std::memcpy(&stream[16], "pint", 4);
      std::memcpy(&stream[32], "pic", 3);
      std::memcpy(&stream[48], "framtga", 7);
    }
    stream.insert(stream.end(), data, data + size);
    std::vector<uint8_t> file = EncodeStream(stream, mode == 1);
    WriteFile(path, file.data(), file.size());
  }
  PuzzleApp app;
  BlockFile in(path, BlockFile::Mode::Read);
  const bool loaded = ReadPuzzleFile(app.table, in) && !in.Failed();
  if (loaded) {
    if (!app.table.puzzlePresent || Pieces(app) != app.table.gridW * app.table.gridH) std::abort();
  } else if (app.table.puzzlePresent || app.table.picture || app.table.looseCount != 0 || app.table.tray->count != 0) {
    std::abort();
  }
  return 0;
}
