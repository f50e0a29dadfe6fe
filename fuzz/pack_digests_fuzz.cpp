// libFuzzer target: any bytes as a pack's digest entry, the first entry of a raw pack (so that the
// block triples it lists are offsets into its own bytes) beside two small entries, checked as the
// start-up check of the game's own pack checks it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "pack/pack.h"
#include "pack/pack_digests.h"

namespace {
fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kPic[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  static const uint8_t kSound[] = {10, 20, 30};
  const std::vector<uint8_t> bytes = fuzz::RawPack(
      {{pack_digests::kEntryName, pack_digests::kTag, {data, size}}, {"pic", MakeTag("fon0"), kPic}, {"w_slip", MakeTag("wave"), kSound}});
  File().Set(bytes);
  Pack pack;
  if (!pack.Open(File().Path().c_str(), 0)) return 0;
  const char* const required[] = {"pic", "w_slip"};
  std::string bad;
  const pack_digests::Result r = pack_digests::Check(bytes, pack, required, bad);
  fuzz::Keep(static_cast<unsigned>(r) + static_cast<unsigned>(bad.size()));
  return 0;
}
