// A mutator for pack files that reaches behind the compression: it unpacks the directory or one
// entry, lets libFuzzer mutate the unpacked bytes, packs them again with the method they had and
// puts the file back together, so that most inputs get past the decoder to the checks of the
// records. Anything it cannot take apart is mutated as plain bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "pack/unpack.h"
#include "pack/encoders.h"

namespace fuzz {

// The largest directory taken apart: 4096 records.
inline constexpr uint32_t kMaxDirectoryBytes = 4096 * 40;

// One stored part of a pack: its unpacked bytes and how they were stored.
struct StoredPart {
  std::vector<uint8_t> bytes;
  uint8_t method = 0;  // 0 raw, else the stream's method byte
};

FUZZ_MUTATOR inline bool Unstore(const uint8_t* stored, size_t storedSize, uint32_t unpackedSize, StoredPart& part) {
  if (unpackedSize > kMaxDirectoryBytes) return false;
  part.bytes.assign(unpackedSize, 0);
  if (storedSize == unpackedSize) {
    if (storedSize) std::memcpy(part.bytes.data(), stored, storedSize);
    part.method = 0;
    return true;
  }
  if (storedSize < unpack::kStreamHeader || stored[0] < 1 || stored[0] > 3) return false;
  part.method = stored[0];
  auto decoder = std::make_unique<StreamDecoder>();
  return decoder->UnpackStream(part.bytes.data(), unpackedSize, stored, storedSize) == unpackedSize;
}

FUZZ_MUTATOR inline std::vector<uint8_t> Restore(const StoredPart& part) {
  if (part.method == 0) return part.bytes;
  std::vector<uint8_t> s =
      part.method == unpack::kLzss ? EncodeLzss(part.bytes) : EncodeHuffmanLz(part.bytes, part.method);
  // A stream as long as its data would be taken for raw data.
  if (s.size() == part.bytes.size()) s.push_back(0);
  return s;
}

FUZZ_MUTATOR inline size_t MutatePack(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  auto plain = [&] { return LLVMFuzzerMutate(data, size, maxSize); };
  if (size < 40 || seed % 8 == 0) return plain();
  const uint64_t dirOffset = ReadLe32(data + 24);
  const uint32_t count = ReadLe32(data + 28);
  const uint32_t dirStored = ReadLe32(data + 32);
  const uint64_t origin = ReadLe32(data + 36);
  if (origin < 40 || dirOffset < origin || count == 0 || count > 4096 || dirOffset + dirStored > size) return plain();
  StoredPart dir;
  if (!Unstore(data + dirOffset, dirStored, count * 40, dir)) return plain();

  // The records whose data can be taken apart; larger entries than the targets read are not
  // worth packing again.
  std::vector<uint32_t> usable;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = dir.bytes.data() + 40 * i;
    const uint64_t end = origin + ReadLe32(r + 8) + ReadLe32(r + 36);
    if (end <= size && ReadLe32(r + 16) <= kMaxUnpackedTotal) usable.push_back(i);
  }
  // The data area stays as it is (blocks named only by descriptors live there too); a part that
  // grew is put after it, the directory last.
  std::vector<uint8_t> area(data + origin, data + dirOffset);
  const unsigned pick = seed / 8;
  if (usable.empty() || pick % 4 == 0) {
    MutateBytes(dir.bytes, std::max<size_t>(dir.bytes.size(), maxSize / 2));
    dir.bytes.resize(dir.bytes.size() / 40 * 40);
    if (dir.bytes.empty()) return plain();
  } else {
    uint8_t* r = dir.bytes.data() + 40 * usable[(pick / 4) % usable.size()];
    const uint32_t offset = ReadLe32(r + 8), unpacked = ReadLe32(r + 16), stored = ReadLe32(r + 36);
    StoredPart part;
    if (!Unstore(data + origin + offset, stored, unpacked, part)) return plain();
    MutateBytes(part.bytes, std::max<size_t>(part.bytes.size() * 2, 64));
    std::vector<uint8_t> again = Restore(part);
    uint32_t at = offset;
    if (again.size() > stored || offset + again.size() > area.size()) {
      at = static_cast<uint32_t>(area.size());
      area.resize(area.size() + again.size());
    }
    std::copy(again.begin(), again.end(), area.begin() + at);
    StoreLe32(r + 8, at);
    StoreLe32(r + 16, static_cast<uint32_t>(part.bytes.size()));
    StoreLe32(r + 36, static_cast<uint32_t>(again.size()));
  }
  const std::vector<uint8_t> storedDir = Restore(dir);
  const size_t total = origin + area.size() + storedDir.size();
  if (total > maxSize) return plain();
  std::vector<uint8_t> out(data, data + origin);
  out.insert(out.end(), area.begin(), area.end());
  StoreLe32(&out[24], static_cast<uint32_t>(out.size()));
  StoreLe32(&out[28], static_cast<uint32_t>(dir.bytes.size() / 40));
  StoreLe32(&out[32], static_cast<uint32_t>(storedDir.size()));
  out.insert(out.end(), storedDir.begin(), storedDir.end());
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

}  // namespace fuzz
