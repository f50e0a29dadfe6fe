// The compressed block stream every saved-puzzle file goes through: 64 KiB blocks, each stored as
// raw DEFLATE, or unchanged when it does not shrink, behind an 8-byte header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

class BlockFile {
 public:
  static constexpr uint32_t kBlockSize = 65536;
  // Compressed data of one block never needs more than this; beyond it the block is stored.
  static constexpr uint32_t kScratchSize = kBlockSize + kBlockSize / 1024 + 12;

  // A stream only ever goes one way. Reading opens the file as it is and never creates one.
  // Writing goes to a new file beside `path`, under a name of its own (CreateTemporaryBeside), that
  // is moved over `path` only when the stream is complete, so a failed or interrupted save leaves
  // the previous file as it was and two writers of one path never share a file.
  enum class Mode { Read, Write };

  // `level` 9 is the saves' compression; 1 (anything else) the fast one of a file written often,
  // read the same way.
  BlockFile(const std::string& path, Mode mode, int level = 9);
  // Closes as Close does.
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // True when all bytes were taken; false once the stream has failed.
  bool Write(const void* data, size_t length);
  // True when all bytes were delivered; false once the stream has failed. After a failure nothing
  // more is read from the file; bytes already copied into `data` by a failing call are not valid.
  bool Read(void* data, size_t length);
  bool Failed() const { return failed; }

  // Writing: stores the last block and moves the finished file over `path`; on any failure the
  // new file is deleted and `path` keeps what it held. Reading: closes the file. Returns false
  // when the stream failed. Further calls do nothing and repeat the result.
  bool Close();
  // Writing in two steps, so that several files can be finished before any replaces its old one:
  // Finish stores the last block, syncs and closes the new file (deleted on failure); Commit then
  // moves it over `path`. A stream destroyed or closed between the two deletes the new file, as
  // Abandon does at any time before the commit.
  bool Finish();
  bool Commit();
  void Abandon();
  // Several finished streams committed as one (CommitTogether): the new file of a finished stream,
  // else null; after the commit, Committed() takes its result into the stream.
  ReplacedFile* Output();
  void Committed();
  // The errno of the first system call that failed, 0 when none did (or the stream only failed
  // on its data).
  int Error() const { return error; }

  // Little-endian helpers for the formats stored in a stream.
  bool WriteInt32(int32_t value);
  bool ReadInt32(int32_t& value);
  bool WriteByte(uint8_t value) { return Write(&value, 1); }
  bool ReadByte(uint8_t& value) { return Read(&value, 1); }

  const std::string& Path() const { return path; }

 private:
  bool WriteBlock();
  void NoteError(int e) {
    if (error == 0) error = e;
  }
  bool LoadBlock();

  std::string path;
  ReplacedFile out;  // writing: the new file, moved over `path` by the commit
  Mode mode;
  int level = 9;
  std::unique_ptr<uint8_t[]> buffer;
  uint32_t writePosition = 0;
  uint32_t readPosition = kBlockSize;  // the first read loads a block
  int file = -1;  // reading
  bool openFailed = false;
  uint32_t header[2] = {};
  bool failed = false;
  bool writeFailed = false;
  bool closed = false;
  bool finished = false;  // written in full, not yet moved over `path`
  int error = 0;
};

// Compresses `length` bytes as raw DEFLATE (level 9, or 1 when asked; 8 KiB window) into `out`,
// which holds `capacity` bytes. True, with the size in `outLength`, only when the result is
// shorter than `length` and fits.
bool CompressBlock(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t capacity, uint32_t& outLength,
                   int level = 9);
// Inflates a raw DEFLATE stream into `destination`. Returns the number of bytes produced, or -1
// on a damaged stream, one that stops early, or one that would produce more than `capacity`.
// Input after the end of the stream is ignored.
int64_t DecompressBlock(const uint8_t* payload, uint32_t payloadLength, uint8_t* destination, uint32_t capacity);
