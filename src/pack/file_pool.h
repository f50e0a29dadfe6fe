// Pooled read-only file descriptors: every SharedFile on the same file shares one descriptor,
// closed when its last user lets go.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class StreamDecoder;

// A pool keyed by the path relative to the game's folder (kind 0) or the player's (kind 1). The
// pack library holds the game's, on its two folders; a pack opened on its own holds one of its
// own, on no folder, which opens whatever path its owner names.
class FilePool {
 public:
  // An empty `game` takes every path; an empty `data` adds none.
  explicit FilePool(std::string game = {}, std::string data = {}) : game_(std::move(game)), data_(std::move(data)) {}
  // Closes every descriptor still open.
  ~FilePool();
  FilePool(const FilePool&) = delete;
  FilePool& operator=(const FilePool&) = delete;

  // A descriptor for the path (one more use when already open), or negative on failure, including a
  // path under neither folder.
  int Open(const char* path);
  // Drops one use; the last closes the descriptor.
  void Release(int descriptor);
  // Closes every descriptor and forgets them all.
  void CloseAll();
  // Number of open descriptors and the use count of one (0 when unknown); for tests.
  int OpenCount() const;
  int UseCount(int descriptor) const;

 private:
  // Keys are kept whole rather than cut to 15 characters: a cut key would let two files share one
  // descriptor.
  struct Node {
    std::string key;
    int kind;  // 0: under game_, 1: under data_
    int descriptor;
    int uses;
  };
  std::string game_;
  std::string data_;
  std::vector<Node> nodes_;  // searched from the back, so the newest node wins
};

// A handle on a pooled descriptor. A short read marks it failed for good.
class SharedFile {
 public:
  SharedFile(FilePool& pool, const char* path);
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  bool Failed() const { return failed_; }
  int Descriptor() const { return descriptor_; }
  // Length of the file in bytes, 0 when failed.
  uint64_t Size() const;
  // Bytes read at `position`: 0 on a failed handle or a seek that lands elsewhere.
  uint32_t ReadAt(uint64_t position, void* buffer, uint32_t count);
  // Reads a raw (unpackedSize == storedSize) or compressed block into `destination`, which holds
  // unpackedSize bytes, decoding with `decoder`. Returns unpackedSize, or 0 on any failure.
  uint32_t ReadBlock(uint64_t position, void* destination, uint32_t unpackedSize, uint32_t storedSize,
                     StreamDecoder& decoder);
  // False when ReadBlock would surely fail for these fields: the stored bytes leave the file, or a
  // compressed block's stream names another method or output size. Reads at most the stream's
  // header, so a destination sized by unpackedSize need only be made once this holds.
  bool BlockFits(uint64_t position, uint32_t unpackedSize, uint32_t storedSize);

 private:
  FilePool* pool_;
  int descriptor_ = -1;
  bool failed_ = true;
};
