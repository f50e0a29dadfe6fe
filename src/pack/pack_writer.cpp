// Writes pack files: header, data of entries and blocks in the order they were added, directory.
#include "pack/pack_writer.h"

#include <algorithm>
#include <cstring>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "platform/files.h"

namespace {
// The first 24 header bytes are not read by the game; they say what the file is.
constexpr char kSignature[24] = "Tessaro resource pack\x1a";

}  // namespace

BlockRef PackWriter::Store(std::span<const uint8_t> bytes, StreamMethod method) {
  std::vector<uint8_t> stored = EncodeStream(bytes, method, &scratch_);
  // A stream as long as its data would be read as raw data; one trailing byte (never read by the
  // decoder) tells them apart.
  if (method != StreamMethod::Raw && stored.size() == bytes.size() && stored != std::vector<uint8_t>(bytes.begin(), bytes.end()))
    stored.push_back(0);
  return Append(static_cast<uint32_t>(bytes.size()), stored);
}

BlockRef PackWriter::Append(uint32_t unpackedSize, std::span<const uint8_t> stored) {
  BlockRef ref;
  ref.offset = static_cast<uint32_t>(data_.size());
  ref.unpackedSize = unpackedSize;
  ref.storedSize = static_cast<uint32_t>(stored.size());
  if (data_.size() + stored.size() > 0xFFFFFFF0u - 40) {
    error_ = "pack larger than 4 GiB";
    tooLarge_ = true;
    return ref;
  }
  data_.insert(data_.end(), stored.begin(), stored.end());
  return ref;
}

bool PackWriter::CheckName(const std::string& n) {
  if (n.size() != std::strlen(n.c_str()) || !IsPlainName(n.c_str())) {
    error_ = "bad entry name \"" + n + "\" (1 to 15 characters, no '/', '\\' or \"..\")";
    return false;
  }
  return true;
}

bool PackWriter::FitsAnEntry(const std::string& name, size_t largest) {
  if (!CheckName(name)) return false;
  if (largest > pack_limits::kMaxEntrySize) {
    error_ = "entry " + name + " is larger than 64 MiB";
    return false;
  }
  return true;
}

bool PackWriter::FitsABlock(size_t largest) {
  if (largest <= pack_limits::kMaxEntrySize) return true;
  error_ = "block larger than 64 MiB";
  return false;
}

bool PackWriter::AddStoredEntry(std::string_view name, uint32_t tag, uint32_t unpackedSize,
                                std::span<const uint8_t> stored) {
  std::string n(name);
  if (!FitsAnEntry(n, std::max<size_t>(unpackedSize, stored.size()))) return false;
  entries_.push_back(Record{std::move(n), tag, Append(unpackedSize, stored)});
  return true;
}

bool PackWriter::AddEntry(std::string_view name, uint32_t tag, std::span<const uint8_t> bytes) {
  std::string n(name);
  if (!FitsAnEntry(n, bytes.size())) return false;
  entries_.push_back(Record{std::move(n), tag, Store(bytes, method_)});
  return true;
}

// Every block is recorded, stored or encoded here, so that digests of the pack cover them all.
BlockRef PackWriter::AddStoredBlock(uint32_t unpackedSize, std::span<const uint8_t> stored) {
  if (!FitsABlock(std::max<size_t>(unpackedSize, stored.size()))) return {};
  return blocks_.emplace_back(Append(unpackedSize, stored));
}

BlockRef PackWriter::AddBlock(std::span<const uint8_t> bytes) {
  if (!FitsABlock(bytes.size())) return {};
  return blocks_.emplace_back(Store(bytes, method_));
}

std::vector<uint8_t> PackWriter::Bytes() const {
  std::vector<uint8_t> directory(entries_.size() * sizeof(PackEntry), 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    PackEntry e{};
    e.dataOffset = entries_[i].block.offset;
    e.tag = entries_[i].tag;
    e.unpackedSize = entries_[i].block.unpackedSize;
    std::memcpy(e.name, entries_[i].name.data(), entries_[i].name.size());
    e.storedSize = entries_[i].block.storedSize;
    std::memcpy(directory.data() + i * sizeof e, &e, sizeof e);
  }
  std::vector<uint8_t> storedDirectory = EncodeStream(directory, directoryMethod_, &scratch_);
  // A compressed directory must differ in size from N x 40, or it would be read raw.
  if (storedDirectory.size() == directory.size() && storedDirectory != directory) storedDirectory.push_back(0);

  std::vector<uint8_t> header(40, 0);
  std::memcpy(header.data(), kSignature, sizeof kSignature);
  StoreLe32(header.data() + 24, static_cast<uint32_t>(40 + data_.size()));
  StoreLe32(header.data() + 28, static_cast<uint32_t>(entries_.size()));
  StoreLe32(header.data() + 32, static_cast<uint32_t>(storedDirectory.size()));
  StoreLe32(header.data() + 36, 40);
  std::vector<uint8_t> out(header.size() + data_.size() + storedDirectory.size());
  std::copy(header.begin(), header.end(), out.begin());
  std::copy(data_.begin(), data_.end(), out.begin() + 40);
  std::copy(storedDirectory.begin(), storedDirectory.end(), out.begin() + 40 + static_cast<std::ptrdiff_t>(data_.size()));
  return out;
}

bool PackWriter::Write(const std::string& path) const {
  if (tooLarge_) return false;
  std::vector<uint8_t> bytes = Bytes();
  // Written beside the final name and moved over it, so a failed build leaves no half pack.
  return WriteReplacingFile(path, bytes.data(), bytes.size());
}
