// Writes pack files: a 40-byte header, the entries' and blocks' data, and the directory, each
// part stored raw or compressed, whichever is smallest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/encoders.h"
#include "pack/match_finder.h"

// Where a block lies: offset from the data origin, unpacked and stored sizes (the triple a
// descriptor entry records).
struct BlockRef {
  uint32_t offset = 0;
  uint32_t unpackedSize = 0;
  uint32_t storedSize = 0;
};

class PackWriter {
 public:
  // How entries, blocks and the directory are stored; Smallest unless a test forces a method.
  void SetMethod(StreamMethod method) { method_ = method; }
  void SetDirectoryMethod(StreamMethod method) { directoryMethod_ = method; }

  // Adds a directory entry; false (and nothing added) for a name that is not a plain name of at
  // most 15 characters or data above the entry cap.
  bool AddEntry(std::string_view name, uint32_t tag, std::span<const uint8_t> bytes);
  // Adds a block without a directory record; its triple goes into a descriptor entry added later.
  BlockRef AddBlock(std::span<const uint8_t> bytes);
  // The same, for bytes already in their stored form as another pack holds them: copied without
  // encoding them again. The caller has checked that they unpack to `unpackedSize` bytes.
  bool AddStoredEntry(std::string_view name, uint32_t tag, uint32_t unpackedSize, std::span<const uint8_t> stored);
  BlockRef AddStoredBlock(uint32_t unpackedSize, std::span<const uint8_t> stored);
  // Writes the pack; false when the file cannot be written. The writer can write again.
  bool Write(const std::string& path) const;
  // The whole pack file in memory.
  std::vector<uint8_t> Bytes() const;

  // An added entry: its name, tag and where its data lie (for digests of what is written).
  struct Record {
    std::string name;
    uint32_t tag = 0;
    BlockRef block;
  };
  size_t EntryCount() const { return entries_.size(); }
  const std::vector<Record>& Records() const { return entries_; }
  // Every block added, in order.
  const std::vector<BlockRef>& Blocks() const { return blocks_; }
  // Why the last call failed.
  const std::string& Error() const { return error_; }

 private:
  BlockRef Store(std::span<const uint8_t> bytes, StreamMethod method);
  BlockRef Append(uint32_t unpackedSize, std::span<const uint8_t> stored);
  bool CheckName(const std::string& name);
  // The checks every entry and block passes; false, with the error set, when one fails.
  bool FitsAnEntry(const std::string& name, size_t largest);
  bool FitsABlock(size_t largest);

  StreamMethod method_ = StreamMethod::Smallest;
  StreamMethod directoryMethod_ = StreamMethod::Smallest;
  std::vector<Record> entries_;
  std::vector<BlockRef> blocks_;
  mutable MatchScratch scratch_;  // the encoders' tables, kept from one entry to the next
  std::vector<uint8_t> data_;  // everything after the data origin
  std::string error_;
  bool tooLarge_ = false;
};
