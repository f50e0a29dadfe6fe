// Shared pieces of the fuzz targets: files held in memory behind real descriptors, and packs made
// around one fuzzed entry.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_writer.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Mutator and checking code gathers no coverage: only what the input does in the code under test
// counts.
#define FUZZ_MUTATOR __attribute__((no_sanitize("coverage")))

namespace fuzz {

// Every memory file is reached as kFolder + its descriptor's number, so that code which opens
// files by path (the file pool, the block stream) reads memory: no disk file per input, and
// nothing left behind when the process ends.
inline constexpr char kFolder[] = "/proc/self/fd/";

class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("tessaro-fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
  }
  // At a fixed descriptor, for files that seeds name.
  explicit MemoryFile(int at) : fd_(At(at)) {}
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the contents.
  void Set(std::span<const uint8_t> bytes) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
  // The name beneath kFolder (a plain name, as packs are asked for).
  const std::string& Name() const { return name_; }
  std::string Path() const { return kFolder + name_; }

 private:
  static int At(int at) {
    const int fd = memfd_create("tessaro-fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::dup3(fd, at, O_CLOEXEC) != at) std::abort();
    ::close(fd);
    return at;
  }

  int fd_;
  std::string name_ = std::to_string(fd_);
};

struct Entry {
  const char* name;
  uint32_t tag;
  std::span<const uint8_t> bytes;
};

// A pack of raw entries in the given order. The first one starts the data area, so the block
// offsets its fields give are offsets into its own bytes.
inline std::vector<uint8_t> RawPack(std::initializer_list<Entry> entries) {
  PackWriter writer;
  writer.SetMethod(StreamMethod::Raw);
  writer.SetDirectoryMethod(StreamMethod::Raw);
  for (const Entry& e : entries)
    if (!writer.AddEntry(e.name, e.tag, e.bytes)) std::abort();
  return writer.Bytes();
}

// A picture entry (tag, 4 bytes, placement, 256 colours, pixels) of w x h at (x, y) whose pixels
// are a pattern of `colours` indices.
inline std::vector<uint8_t> PictureEntry(const char (&tag)[5], int32_t x, int32_t y, int32_t w, int32_t h, int colours) {
  std::vector<uint8_t> b(tag, tag + 4);
  Append32(b, 0);
  for (int32_t v : {x, y, 0, 0, w, h}) Append32(b, static_cast<uint32_t>(v));
  for (int i = 0; i < 256; ++i) {
    const uint16_t c = static_cast<uint16_t>(i * 0x0821);
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  for (int32_t i = 0; i < w * h; ++i) b.push_back(static_cast<uint8_t>(1 + (i * 7 + i / w) % (colours - 1)));
  return b;
}

// libFuzzer's own mutation of `bytes`, which may grow to `maxSize`.
FUZZ_MUTATOR inline void MutateBytes(std::vector<uint8_t>& bytes, size_t maxSize) {
  const size_t size = bytes.size();
  bytes.resize(std::max(maxSize, size + 1));
  bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
}

// The fuzzer's time, not the readers' limits: the sum of the unpacked sizes of `count` block triples
// at `records` (`stride` bytes apart, the unpacked size 4 bytes into each) that fit in `size`.
// Inputs that ask for more take as long as the readers' caps allow and find nothing a smaller
// one would not: the targets pass them by.
inline uint64_t UnpackedTotal(const uint8_t* data, size_t size, size_t records, size_t stride, uint32_t count) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < count && records + stride * i + 8 <= size; ++i) total += ReadLe32(data + records + stride * i + 4);
  return total;
}
// Eight windows of the larger decoder: room for every back reference and window wrap.
inline constexpr uint64_t kMaxUnpackedTotal = 64u << 10;

// Reads every byte, so the sanitizers see a size that does not match its buffer. The loop is the
// target's own, not the code under test: it gathers no coverage (its comparisons cost more than
// the reading of a large picture).
FUZZ_MUTATOR inline unsigned Touch(const uint8_t* p, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}
inline void Keep(unsigned v) {
  volatile unsigned sink = v;
  (void)sink;
}

}  // namespace fuzz
