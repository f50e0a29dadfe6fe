// Writing and checking a pack's digest entry. Its bytes: the entry count and the block count, then
// per entry its 16-byte name and digest, then per block its triple and digest.
#include "pack/pack_digests.h"

#include <algorithm>
#include <cstring>

#include "pack/bytes.h"

namespace pack_digests {
namespace {
// Fingerprints the stored bytes of a pack's entries and blocks without unpacking them, and later
// compares them with the file. AddDigestEntry and Check both go through Stored for the bounds and
// StoredDigest for the value, so the two sides agree only while they share these helpers and the
// record layout. Check trusts nothing in the list until its size matches its counts, then stops at
// the first difference. Changing a constant or the mixing makes packs already written read as
// damaged.
constexpr size_t kEntryRecord = 16 + 8;
constexpr size_t kBlockRecord = 12 + 8;
constexpr size_t kDataOriginField = 36;  // in the pack's header

// Little-endian whatever the platform; n is at most 8, and n = 0 gives 0 without reading p.
uint64_t Word(const uint8_t* p, size_t n) {
  uint64_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(p[i]) << (8 * i);
  return w;
}

// Each step can be undone, so two different values never mix to the same one.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

void Append64(std::vector<uint8_t>& out, uint64_t v) {
  Append32(out, static_cast<uint32_t>(v));
  Append32(out, static_cast<uint32_t>(v >> 32));
}

uint64_t Read64(const uint8_t* p) { return ReadLe32(p) | static_cast<uint64_t>(ReadLe32(p + 4)) << 32; }

// The stored bytes at `offset` from the data origin, or an empty span with `fits` false when they
// do not lie inside the file.
std::span<const uint8_t> Stored(std::span<const uint8_t> file, uint64_t origin, uint32_t offset, uint32_t size,
                                bool& fits) {
  // origin is 64 bits wide, so adding two 32-bit fields to it cannot wrap past the check.
  fits = origin + offset + size <= file.size();
  return fits ? file.subspan(origin + offset, size) : std::span<const uint8_t>();
}
}  // namespace

uint64_t Digest(std::span<const uint8_t> bytes) {
  // Four lanes, so that the multiplies of neighbouring words overlap.
  uint64_t lane[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 32; p += 32, n -= 32)
    for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ Word(p + 8 * k, 8)) * 0x9FB21C651E98DF25ull;
  // Starting from the length and folding the lanes in order makes both count. 45 bytes take one
  // round of 32, one word of 8 and a tail of 5.
  uint64_t h = bytes.size();
  for (uint64_t l : lane) h = Mix(h ^ l);
  for (; n >= 8; p += 8, n -= 8) h = Mix(h ^ Word(p, 8));
  // The tail is at most 7 bytes, which leaves the top byte free for its length; trailing zero
  // bytes therefore still change the value.
  return Mix(h ^ Word(p, n) ^ (static_cast<uint64_t>(n) << 56));
}

uint64_t StoredDigest(std::span<const uint8_t> stored, uint32_t unpackedSize, uint32_t tag) {
  // The tag fills the upper half and the size the lower, so a directory record altered in either
  // field fails even when its data are intact.
  return Mix(Digest(stored) ^ (static_cast<uint64_t>(tag) << 32 | unpackedSize));
}

bool AddDigestEntry(PackWriter& pack) {
  // Taken before the digest entry is added, so the list does not cover itself.
  const std::vector<uint8_t> file = pack.Bytes();
  if (file.size() < 40) return false;
  const uint64_t origin = ReadLe32(file.data() + kDataOriginField);
  std::vector<uint8_t> out;
  Append32(out, static_cast<uint32_t>(pack.Records().size()));
  Append32(out, static_cast<uint32_t>(pack.Blocks().size()));
  bool fits = true;
  for (const PackWriter::Record& r : pack.Records()) {
    char name[16] = {};
    std::memcpy(name, r.name.data(), std::min<size_t>(r.name.size(), 15));
    out.insert(out.end(), name, name + 16);
    bool here = false;
    Append64(out, StoredDigest(Stored(file, origin, r.block.offset, r.block.storedSize, here), r.block.unpackedSize, r.tag));
    fits = fits && here;
  }
  for (const BlockRef& b : pack.Blocks()) {
    Append32(out, b.offset);
    Append32(out, b.unpackedSize);
    Append32(out, b.storedSize);
    bool here = false;
    Append64(out, StoredDigest(Stored(file, origin, b.offset, b.storedSize, here), b.unpackedSize, 0));
    fits = fits && here;
  }
  // One block outside the file is enough to leave the pack without a digest entry.
  return fits && pack.AddEntry(kEntryName, kTag, out);
}

Result Check(std::span<const uint8_t> file, Pack& pack, std::span<const char* const> required, std::string& bad) {
  bad.clear();
  if (file.size() < 40) return Result::NoDigests;
  // Counted from the start of the file, which matches a pack opened at base 0.
  const uint64_t origin = ReadLe32(file.data() + kDataOriginField);
  uint32_t tag = 0, size = 0;
  const uint8_t* list = pack.GetEntry(kEntryName, tag, &size);
  if (!list) return Result::NoDigests;
  // Gives back the use GetEntry took on every return below; list must not be read after that.
  struct Release {
    Pack& pack;
    ~Release() { pack.ReleaseEntry(kEntryName); }
  } release{pack};
  if (size < 8) return Result::NoDigests;
  const uint64_t entryCount = ReadLe32(list), blockCount = ReadLe32(list + 4);
  // The counts are 64-bit here, so the products cannot wrap. Two entries and one block need 8 + 48
  // + 20 = 76 bytes exactly, and after this test the loops can advance without further bounds
  // checks.
  if (8 + entryCount * kEntryRecord + blockCount * kBlockRecord != size) return Result::NoDigests;

  const uint8_t* at = list + 8;
  std::vector<std::string> listed;
  for (uint64_t i = 0; i < entryCount; ++i, at += kEntryRecord) {
    char name[16];
    std::memcpy(name, at, 16);
    name[15] = '\0';
    // The record the game would read: the first of that name.
    int found = 0;
    while (found < pack.EntryCount() && std::strncmp(pack.Entry(found).name, name, 16) != 0) ++found;
    bool whole = found < pack.EntryCount();
    if (whole) {
      const PackEntry& e = pack.Entry(found);
      // whole turns false here when the data lie outside the file; a name absent from the
      // directory is likewise reported as damaged.
      const std::span<const uint8_t> stored = Stored(file, origin, e.dataOffset, e.storedSize, whole);
      whole = whole && StoredDigest(stored, e.unpackedSize, e.tag) == Read64(at + 16);
    }
    if (!whole) {
      bad = name;
      return Result::EntryDamaged;
    }
    listed.emplace_back(name);
  }
  for (uint64_t i = 0; i < blockCount; ++i, at += kBlockRecord) {
    bool whole = false;
    const std::span<const uint8_t> stored = Stored(file, origin, ReadLe32(at), ReadLe32(at + 8), whole);
    // A block has no name, so bad stays empty for this result.
    if (!whole || StoredDigest(stored, ReadLe32(at + 4), 0) != Read64(at + 12)) return Result::BlockDamaged;
  }
  // Runs last, so damage is reported ahead of a missing name. The comparison is case-sensitive.
  for (const char* name : required) {
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
      bad = name;
      return Result::EntryMissing;
    }
  }
  return Result::Whole;
}
}  // namespace pack_digests
