// A pack's digest entry: a digest of the stored bytes of every entry and every block the pack
// holds, written by whoever makes the pack, so that a reader can tell a whole pack from one damaged
// in a way that still unpacks (a changed byte in a picture's pixels unpacks without complaint).
// Reading the stored bytes once is far cheaper than unpacking them all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "pack/pack_writer.h"

namespace pack_digests {
constexpr const char* kEntryName = "digests";
constexpr uint32_t kTag = MakeTag("sum0");

// 64 bits over the bytes, four words at a time.
uint64_t Digest(std::span<const uint8_t> bytes);
// An entry or block as stored: its stored bytes, its unpacked size and, for an entry, its tag.
uint64_t StoredDigest(std::span<const uint8_t> stored, uint32_t unpackedSize, uint32_t tag);

// Adds the digest entry over every entry and every block added to `pack` so far.
bool AddDigestEntry(PackWriter& pack);

enum class Result { Whole, NoDigests, EntryMissing, EntryDamaged, BlockDamaged };
// `file` holds the bytes of the pack file `pack` was opened on. Compares every entry and block the
// digest entry lists with its digest, then checks that every name of `required` is among them.
// `bad` names the entry at fault.
Result Check(std::span<const uint8_t> file, Pack& pack, std::span<const char* const> required, std::string& bad);
}  // namespace pack_digests
