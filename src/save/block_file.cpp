// The compressed block stream: a 64 KiB buffer written out as one block whenever more data arrives
// for a full buffer and at close, read back one block at a time.
#include "save/block_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "pack/bytes.h"
#include "platform/files.h"

namespace {
// One compressor and one decompressor for the whole process, reset for every block, so a block
// does not pay for setting up zlib's tables. Single-threaded like the rest of the game.
struct Deflater {
  z_stream z{};
  bool ready = false;
  explicit Deflater(int level) { ready = deflateInit2(&z, level, Z_DEFLATED, -13, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
};

struct Inflater {
  z_stream z{};
  bool ready = false;
  // A 15-bit window reads every raw stream; ours only reach back 8 KiB.
  Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

Deflater& TheDeflater(int level) {
  static Deflater best(9);
  static Deflater fast(1);
  return level == 9 ? best : fast;
}

Inflater& TheInflater() {
  static Inflater i;
  return i;
}

}  // namespace

bool CompressBlock(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t capacity, uint32_t& outLength,
                   int level) {
  outLength = 0;
  Deflater& d = TheDeflater(level);
  if (!d.ready || deflateReset(&d.z) != Z_OK) return false;
  d.z.next_in = const_cast<Bytef*>(data);
  d.z.avail_in = length;
  d.z.next_out = out;
  d.z.avail_out = capacity;
  // Z_STREAM_END only when the whole stream fitted; anything else means "store it".
  if (deflate(&d.z, Z_FINISH) != Z_STREAM_END) return false;
  outLength = static_cast<uint32_t>(d.z.total_out);
  return outLength < length;
}

int64_t DecompressBlock(const uint8_t* payload, uint32_t payloadLength, uint8_t* destination, uint32_t capacity) {
  Inflater& i = TheInflater();
  if (!i.ready || inflateReset(&i.z) != Z_OK) return -1;
  i.z.next_in = const_cast<Bytef*>(payload);
  i.z.avail_in = payloadLength;
  i.z.next_out = destination;
  i.z.avail_out = capacity;
  int rc = inflate(&i.z, Z_FINISH);
  // Anything short of the stream's end is damage, a cut-off payload, or output beyond capacity.
  if (rc != Z_STREAM_END) return -1;
  return static_cast<int64_t>(i.z.total_out);
}

BlockFile::BlockFile(const std::string& path_, Mode mode_, int level_) : path(path_), mode(mode_), level(level_) {
  buffer.reset(new (std::nothrow) uint8_t[kBlockSize]());
  bool opened = false;
  errno = ENOMEM;
  if (buffer && !path.empty()) {
    if (mode == Mode::Read) {
      file = OpenForRead(path);
      opened = file >= 0;
    } else {
      opened = out.Open(path);
      if (!opened) errno = out.Error();
    }
  }
  if (!opened) {
    NoteError(errno);
    openFailed = true;
    failed = true;
  }
}

BlockFile::~BlockFile() { Close(); }

bool BlockFile::Write(const void* data, size_t length) {
  if (failed) return false;
  if (mode != Mode::Write) {
    failed = true;
    return false;
  }
  const uint8_t* in = static_cast<const uint8_t*>(data);
  while (length > 0) {
    if (writePosition == kBlockSize) {
      writePosition = 0;
      if (!WriteBlock()) {
        NoteError(out.Error());
        failed = true;
        writeFailed = true;
        return false;
      }
    }
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(kBlockSize - writePosition, length));
    std::memcpy(buffer.get() + writePosition, in, n);
    writePosition += n;
    in += n;
    length -= n;
  }
  return true;
}

bool BlockFile::Read(void* data, size_t length) {
  if (failed) return false;
  if (mode != Mode::Read) {
    failed = true;
    return false;
  }
  uint8_t* out = static_cast<uint8_t*>(data);
  while (length > 0) {
    if (readPosition == kBlockSize) {
      readPosition = 0;
      if (!LoadBlock()) {
        failed = true;
        return false;
      }
    }
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(kBlockSize - readPosition, length));
    std::memcpy(out, buffer.get() + readPosition, n);
    readPosition += n;
    out += n;
    length -= n;
  }
  return true;
}

bool BlockFile::WriteInt32(int32_t value) {
  uint8_t bytes[4];
  StoreLe32(bytes, static_cast<uint32_t>(value));
  return Write(bytes, 4);
}

bool BlockFile::ReadInt32(int32_t& value) {
  uint8_t bytes[4];
  if (!Read(bytes, 4)) return false;
  value = static_cast<int32_t>(ReadLe32(bytes));
  return true;
}

bool BlockFile::WriteBlock() {
  header[0] = kBlockSize;
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kScratchSize]);
  uint32_t packed = 0;
  const uint8_t* payload = buffer.get();
  header[1] = kBlockSize;
  if (scratch && CompressBlock(buffer.get(), kBlockSize, scratch.get(), kScratchSize, packed, level)) {
    payload = scratch.get();
    header[1] = packed;
  }
  uint8_t head[8];
  StoreLe32(head, header[0]);
  StoreLe32(head + 4, header[1]);
  return out.Write(head, sizeof head) && out.Write(payload, header[1]);
}

bool BlockFile::LoadBlock() {
  uint8_t head[8];
  if (!ReadAll(file, head, sizeof head)) return false;
  header[0] = ReadLe32(head);
  header[1] = ReadLe32(head + 4);
  // A compressed payload is always shorter than a block and a stored one exactly a block long;
  // no other length is allocated.
  if (header[0] != kBlockSize || header[1] == 0 || header[1] > kBlockSize) return false;
  std::unique_ptr<uint8_t[]> payload(new (std::nothrow) uint8_t[header[1]]);
  if (!payload || !ReadAll(file, payload.get(), header[1])) return false;
  if (header[1] == kBlockSize) {
    std::memcpy(buffer.get(), payload.get(), kBlockSize);
    return true;
  }
  return DecompressBlock(payload.get(), header[1], buffer.get(), kBlockSize) == kBlockSize;
}

bool BlockFile::Finish() {
  if (mode != Mode::Write || closed || finished) return !failed && finished;
  if (openFailed) return false;
  if (!failed && writePosition != 0) {
    writePosition = 0;
    if (!WriteBlock()) {
      NoteError(out.Error());
      failed = writeFailed = true;
    }
  }
  // A stream that failed in any way (also a read on a write stream) never replaces the old file.
  if (!failed && !out.Finish()) {
    NoteError(out.Error());
    failed = writeFailed = true;
  }
  buffer.reset();
  if (failed) {
    out.Abandon();
    closed = true;
    return false;
  }
  finished = true;
  return true;
}

bool BlockFile::Commit() {
  if (!finished) return false;
  finished = false;
  closed = true;
  if (!out.Commit()) {
    NoteError(out.Error());
    failed = true;
  }
  return !failed;
}

void BlockFile::Abandon() {
  if (mode != Mode::Write || closed) return;
  out.Abandon();
  finished = false;
  closed = true;
  failed = true;
  buffer.reset();
}

ReplacedFile* BlockFile::Output() { return mode == Mode::Write && finished ? &out : nullptr; }

void BlockFile::Committed() {
  if (!finished) return;
  finished = false;
  closed = true;
  if (out.Failed()) {
    NoteError(out.Error());
    failed = true;
  }
}

bool BlockFile::Close() {
  if (mode == Mode::Write && !openFailed && !closed) {
    if (finished) {
      // Finished but never committed: the new file goes and the old one stays.
      Abandon();
      return false;
    }
    return Finish() && Commit();
  }
  if (closed) return !failed;
  closed = true;
  if (openFailed) {
    buffer.reset();
    return false;
  }
  CloseFile(file);
  file = -1;
  buffer.reset();
  return !failed;
}
