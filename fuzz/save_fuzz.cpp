// libFuzzer target: ReadPuzzleFile through BlockFile on a puzzle file held in memory. The mutator
// inflates the blocks, mutates the stream and compresses it again, so that most inputs reach the
// records instead of stopping at the inflate. The seeds' picture is entry "pic" of pack "200".
// A refused file must leave the table empty; an accepted one must hold as many pieces as its grid.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "fuzz_support.h"
#include "pack/pack_library.h"
#include "puzzle_checks.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"

namespace {
constexpr uint32_t kHead = 8;

fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

// The stream inside a puzzle file, or false when a block does not come apart.
FUZZ_MUTATOR bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  stream.clear();
  size_t at = 0;
  BlockCodec codec;
  while (at < size) {
    if (size - at < kHead) return false;
    const uint32_t length = ReadLe32(data + at + 4);
    if (ReadLe32(data + at) != BlockFile::kBlockSize || length == 0 || length > size - at - kHead) return false;
    const size_t start = stream.size();
    stream.resize(start + BlockFile::kBlockSize);
    if (length == BlockFile::kBlockSize)
      std::memcpy(stream.data() + start, data + at + kHead, length);
    else if (codec.DecompressBlock(data + at + kHead, length, stream.data() + start, BlockFile::kBlockSize) != BlockFile::kBlockSize)
      return false;
    at += kHead + length;
  }
  // The zeros that fill the last block are not the stream's.
  size_t end = stream.size();
  while (end > 0 && stream[end - 1] == 0) --end;
  stream.resize(end);
  return true;
}

// Raw DEFLATE as the game writes it, but at the fastest level: any level reads back the same, and
// the mutator runs once per input.
FUZZ_MUTATOR bool QuickCompress(const uint8_t* block, std::vector<uint8_t>& out, uint32_t& length) {
  static z_stream z = [] {
    z_stream s{};
    if (deflateInit2(&s, 1, Z_DEFLATED, -13, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    return s;
  }();
  if (deflateReset(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(block);
  z.avail_in = BlockFile::kBlockSize;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
  length = static_cast<uint32_t>(z.total_out);
  return length < BlockFile::kBlockSize;
}

// The blocks a BlockFile writes for `stream`; `store` leaves every block uncompressed.
FUZZ_MUTATOR std::vector<uint8_t> Deflate(const std::vector<uint8_t>& stream, bool store) {
  std::vector<uint8_t> file;
  static std::vector<uint8_t> block(BlockFile::kBlockSize), packed(BlockFile::kScratchSize);
  for (size_t at = 0; at < stream.size(); at += BlockFile::kBlockSize) {
    std::fill(block.begin(), block.end(), 0);
    std::copy(stream.begin() + at, stream.begin() + std::min(stream.size(), at + BlockFile::kBlockSize), block.begin());
    uint32_t length = 0;
    const bool shrank = !store && QuickCompress(block.data(), packed, length);
    const uint8_t* payload = shrank ? packed.data() : block.data();
    if (!shrank) length = BlockFile::kBlockSize;
    Append32(file, BlockFile::kBlockSize);
    Append32(file, length);
    file.insert(file.end(), payload, payload + length);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::ServePicture(16, 12);
  File();
  return 0;
}

extern "C" FUZZ_MUTATOR size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  std::vector<uint8_t> stream;
  if (seed % 8 == 0 || !Inflate(data, size, stream)) return LLVMFuzzerMutate(data, size, maxSize);
  fuzz::MutateBytes(stream, std::max<size_t>(stream.size() * 2, 256));
  const std::vector<uint8_t> file = Deflate(stream, seed % 8 == 1);
  if (file.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, file.data(), file.size());
  return file.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  File().Set({data, size});
  PackLibrary library(fuzz::kFolder);
  {
    PuzzleSettings settings;
    RandomGenerator random;
    PuzzleTable table{settings, random, &library};
    BlockFile in(File().Path(), BlockFile::Mode::Read);
    fuzz::CheckTable(table, ReadPuzzleFile(table, in) && !in.Failed());
  }
  return 0;
}
