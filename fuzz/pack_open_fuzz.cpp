// libFuzzer target: any bytes as a pack file, opened through the library from memory; every entry
// is read in full and released, and each entry is also taken as a list of block triples (as
// animation and sound descriptors are) and the blocks of its first 8 are read: every stream
// costs its code tables, and more of them only take longer. The mutator works on the unpacked
// directory and entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "fuzz_support.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack_mutator.h"

namespace {
constexpr size_t kMaxTriples = 8;

fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" FUZZ_MUTATOR size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  return fuzz::MutatePack(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  File().Set({data, size});
  unsigned sum = 0;
  {
    PackLibrary library(fuzz::kFolder);
    Pack* pack = library.GetPack(File().Name().c_str());
    if (pack && library.GetPack(File().Name().c_str()) != pack) __builtin_trap();
    uint64_t budget = fuzz::kMaxUnpackedTotal;  // see fuzz::UnpackedTotal
    for (int i = 0; pack && i < pack->EntryCount(); ++i) {
      const PackEntry& e = pack->Entry(i);
      if (e.unpackedSize > budget) continue;
      budget -= e.unpackedSize;
      char name[16];
      std::memcpy(name, e.name, sizeof name);
      name[15] = '\0';
      uint32_t tag = 0, entrySize = 0;
      const uint8_t* entry = pack->GetEntry(name, tag, &entrySize);
      if (!entry) continue;
      sum += fuzz::Touch(entry, entrySize) + tag;
      for (size_t at = 0; at + 12 <= entrySize && at < 12 * kMaxTriples; at += 12) {
        const uint32_t offset = ReadLe32(entry + at), unpacked = ReadLe32(entry + at + 4),
                       stored = ReadLe32(entry + at + 8);
        if (unpacked > budget) continue;
        budget -= unpacked;
        std::unique_ptr<uint8_t[]> block(new uint8_t[unpacked ? unpacked : 1]);
        if (pack->ReadBlock(offset, block.get(), unpacked, stored) == unpacked) sum += fuzz::Touch(block.get(), unpacked);
      }
      pack->ReleaseEntry(name);
    }
  }
  fuzz::Keep(sum);
  return 0;
}
