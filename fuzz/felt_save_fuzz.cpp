// libFuzzer target: the large table's saved puzzle (".prl"). The input is taken twice: as it is,
// and re-signed (its length field and digest made right for its bytes), so that the checks of the
// body are reached. Whatever is accepted encodes back to exactly the bytes it was read from (a
// file of the first version to a file of the current one that reads back the same); a refused
// input leaves the state it was given as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "pack/bytes.h"
#include "save/felt_save.h"

namespace {
void Check(const uint8_t* data, size_t size) {
  felt::State out;
  out.pictureName = "untouched";
  if (DecodeFeltState(data, size, out) != LoadFailure::None) {
    if (out.pictureName != "untouched" || !out.groups.empty()) __builtin_trap();
    return;
  }
  const std::vector<uint8_t> again = EncodeFeltState(out);
  if (ReadLe32(data + 8) == felt_save::kFirstVersion) {
    felt::State back;
    if (DecodeFeltState(again.data(), again.size(), back) != LoadFailure::None || EncodeFeltState(back) != again)
      __builtin_trap();
    return;
  }
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(data, size);
  if (size < felt_save::kHeaderBytes + felt_save::kDigestBytes) return 0;
  std::vector<uint8_t> signed_(data, data + size);
  const size_t body = size - felt_save::kHeaderBytes - felt_save::kDigestBytes;
  StoreLe32(signed_.data() + 12, static_cast<uint32_t>(body));
  const uint64_t d = FeltFileDigest(signed_.data(), size - felt_save::kDigestBytes);
  StoreLe32(signed_.data() + size - 8, static_cast<uint32_t>(d));
  StoreLe32(signed_.data() + size - 4, static_cast<uint32_t>(d >> 32));
  Check(signed_.data(), signed_.size());
  return 0;
}
