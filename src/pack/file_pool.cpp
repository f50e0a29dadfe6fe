// The pool of read-only descriptors behind every SharedFile, and SharedFile itself.
#include "pack/file_pool.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "pack/pack.h"
#include "pack/unpack.h"
#include "platform/files.h"

namespace {
// `rest` is set only on a match. An empty prefix matches every path and leaves it whole.
bool StartsWith(std::string_view path, std::string_view p, std::string_view& rest) {
  if (path.substr(0, p.size()) != p) return false;
  rest = path.substr(p.size());
  return true;
}
}  // namespace

// The game's folder is tried first, so a path under both gets kind 0. With `game_` "/g/",
// "/g/a.bin" becomes kind 0, key "a.bin".
int FilePool::Open(const char* path) {
  if (!path) return -1;
  std::string_view rest;
  int kind;
  if (StartsWith(path, game_, rest)) {
    kind = 0;
  } else if (!data_.empty() && StartsWith(path, data_, rest)) {
    kind = 1;
  } else {
    return -1;
  }
  auto& nodes = nodes_;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->kind == kind && it->key == rest) {
      ++it->uses;
      return it->descriptor;
    }
  }
  // A failed open adds no node, so a later call tries the file again.
  int fd = OpenForRead(path);
  if (fd < 0) return fd;
  nodes.push_back({std::string(rest), kind, fd, 1});
  return fd;
}

void FilePool::Release(int descriptor) {
  auto& nodes = nodes_;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    if (it->descriptor != descriptor) continue;
    if (--it->uses <= 0) {
      CloseFile(it->descriptor);
      // A reverse iterator's base lies one element further on, so the next one's base is this very
      // node. Erasing invalidates `it`; the loop must end here.
      nodes.erase(std::next(it).base());
    }
    return;
  }
}

// Use counts are ignored, so no SharedFile on this pool may be read through afterwards.
void FilePool::CloseAll() {
  auto& nodes = nodes_;
  for (const Node& n : nodes) CloseFile(n.descriptor);
  nodes.clear();
}

FilePool::~FilePool() { CloseAll(); }

int FilePool::OpenCount() const { return static_cast<int>(nodes_.size()); }

int FilePool::UseCount(int descriptor) const {
  for (const Node& n : nodes_)
    if (n.descriptor == descriptor) return n.uses;
  return 0;
}

SharedFile::SharedFile(FilePool& pool, const char* path)
    : pool_(&pool), descriptor_(pool.Open(path)), failed_(descriptor_ < 0) {}

// A failed handle holds no use: either the open failed or ReadAt already gave it back. Releasing
// again would take another handle's use.
SharedFile::~SharedFile() {
  if (!failed_) pool_->Release(descriptor_);
}

uint64_t SharedFile::Size() const { return failed_ ? 0 : FileSizeOf(descriptor_); }

// Asking for more bytes than the file has left fails the handle, even though the bytes read are
// still returned.
uint32_t SharedFile::ReadAt(uint64_t position, void* buffer, uint32_t count) {
  if (failed_) return 0;
  if (position > static_cast<uint64_t>(INT64_MAX)) return 0;
  const uint32_t got = static_cast<uint32_t>(ReadFileAt(descriptor_, position, buffer, count));
  if (got < count) {
    // A short read means the file is not what its directory says: this handle is done.
    pool_->Release(descriptor_);
    failed_ = true;
  }
  return got;
}

bool SharedFile::BlockFits(uint64_t position, uint32_t unpackedSize, uint32_t storedSize) {
  if (failed_ || storedSize > pack_limits::kMaxEntrySize || unpackedSize > pack_limits::kMaxEntrySize) return false;
  if (position + storedSize > Size()) return false;
  if (unpackedSize == storedSize) return true;
  // The decoder reads a stream that ends early on as zeros, its header too.
  uint8_t head[unpack::kStreamHeader] = {};
  // A stream shorter than its header is legal here: 3 stored bytes fill head[0..2] and the size's
  // upper two bytes stay 0.
  const uint32_t n = storedSize < sizeof head ? storedSize : static_cast<uint32_t>(sizeof head);
  if (n == 0 || ReadAt(position, head, n) != n) return false;
  // The output size is little-endian after the method byte: 00 10 00 00 is 4096.
  const uint32_t size = static_cast<uint32_t>(head[1]) | static_cast<uint32_t>(head[2]) << 8 |
                        static_cast<uint32_t>(head[3]) << 16 | static_cast<uint32_t>(head[4]) << 24;
  return head[0] >= unpack::kHuffmanLz && head[0] <= unpack::kHuffmanLzAlt && size == unpackedSize;
}

// A short read fails the handle for good, while a stream that decodes to the wrong size only fails
// this call.
uint32_t SharedFile::ReadBlock(uint64_t position, void* destination, uint32_t unpackedSize, uint32_t storedSize,
                               StreamDecoder& decoder) {
  if (failed_) return 0;
  if (unpackedSize == storedSize) {
    return ReadAt(position, destination, unpackedSize) == unpackedSize ? unpackedSize : 0;
  }
  if (storedSize > pack_limits::kMaxEntrySize || unpackedSize > pack_limits::kMaxEntrySize) return 0;
  // Running out of memory becomes a return of 0 instead of an exception.
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[storedSize ? storedSize : 1]);
  if (!stored) return 0;
  if (ReadAt(position, stored.get(), storedSize) < storedSize) return 0;
  // A stream that holds another size than the block's is damaged; its bytes are not used.
  size_t held = decoder.UnpackStream(static_cast<uint8_t*>(destination), unpackedSize, stored.get(), storedSize);
  return held == unpackedSize ? unpackedSize : 0;
}
