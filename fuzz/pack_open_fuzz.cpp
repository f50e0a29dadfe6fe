// libFuzzer target: any bytes as a pack file, opened through the library; every entry is read in
// full and released, and each entry is also taken as a list of block triples (as animation and
// sound descriptors are) and every block is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"

namespace {
std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/tessaro-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern) ? pattern : "/tmp") + "/";
  }();
  return folder;
}

unsigned ReadAll(const uint8_t* p, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = Folder() + "fuzz.pak";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  unsigned sum = 0;
  {
    PackLibrary library(Folder().c_str());
    Pack* pack = library.GetPack("fuzz.pak");
    if (pack && library.GetPack("FUZZ.PAK") == pack) {
      for (int i = 0; i < pack->EntryCount(); ++i) {
        const PackEntry& e = pack->Entry(i);
        char name[16];
        std::memcpy(name, e.name, sizeof name);
        name[15] = '\0';
        uint32_t tag = 0, entrySize = 0;
        const uint8_t* entry = pack->GetEntry(name, tag, &entrySize);
        if (!entry) continue;
        sum += ReadAll(entry, entrySize) + tag;
        for (size_t at = 0; at + 12 <= entrySize && at < 12 * 64; at += 12) {
          uint32_t offset = ReadLe32(entry + at), unpacked = ReadLe32(entry + at + 4), stored = ReadLe32(entry + at + 8);
          if (unpacked > (1u << 20)) continue;  // the fuzzer's memory, not the reader's limit
          std::unique_ptr<uint8_t[]> block(new uint8_t[unpacked ? unpacked : 1]);
          if (pack->ReadBlock(offset, block.get(), unpacked, stored) == unpacked) sum += ReadAll(block.get(), unpacked);
        }
        pack->ReleaseEntry(name);
      }
    }
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
