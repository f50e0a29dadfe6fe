// The block stream: block layout, stored and compressed blocks, refusal of damaged blocks, and
// that no write ever destroys the file it replaces.
#include "save/block_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>

#include "platform/files.h"
#include "save_test_util.h"

using savetest::NoiseBytes;
using savetest::ReadBytes;
using savetest::ScratchDir;
using savetest::Word;
using savetest::WriteBytes;

namespace {
// The sizes in this suite follow from this being 65,536: a block on disk is an 8-byte header
// (first word, payload length) and a payload of at most this many bytes, so a stored block takes
// 65,544 bytes.
constexpr uint32_t kBlock = BlockFile::kBlockSize;

// Close runs first in the return expression, so the stream is closed even after a refused write;
// the result is true only when both the write and the close succeeded.
bool WriteStream(const std::string& path, const std::vector<uint8_t>& data) {
  BlockFile f(path, BlockFile::Mode::Write);
  bool wrote = f.Write(data.data(), data.size());
  return f.Close() && wrote;
}

// Negative window bits make zlib emit raw deflate with no zlib header or checksum: -13 gives an 8
// KiB window, -15 a 32 KiB one. The output is sized from deflateBound, so one Z_FINISH call has
// room for the whole stream.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, int windowBits = -13) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The first word is written as given, right or wrong, while the length always matches the payload.
// Tests that need a wrong length cut the finished block instead.
std::vector<uint8_t> Block(uint32_t first, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> b;
  savetest::PutWord(b, first);
  savetest::PutWord(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Headers of every block, walking the file by payload lengths; empty when the walk breaks.
std::vector<std::pair<uint32_t, uint32_t>> Headers(const std::vector<uint8_t>& file) {
  std::vector<std::pair<uint32_t, uint32_t>> headers;
  size_t at = 0;
  while (at < file.size()) {
    // A tail shorter than the 8 header bytes breaks the walk. An empty file also returns an empty
    // list, so callers check for an exact count of blocks.
    if (file.size() - at < 8) return {};
    uint32_t len = Word(file, at + 4);
    headers.emplace_back(Word(file, at), len);
    at += 8 + len;
    if (at > file.size()) return {};
  }
  return headers;
}

// The bytes cycle every 251 positions, close enough for deflate to copy, and the XOR with the KiB
// number changes the pattern as the data goes on. At i = 1024 the value is 7168 % 251 = 140, XOR 1
// = 141. Misplaced data therefore does not compare equal by chance as constant bytes would.
std::vector<uint8_t> Compressible(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7) % 251 ^ (i >> 10));
  return v;
}
}  // namespace

TEST(BlockFile, EmptyStreamIsAnEmptyFileThatFailsTheFirstRead) {
  ScratchDir dir;
  ASSERT_TRUE(WriteStream(dir / "e.prp", {}));
  EXPECT_TRUE(FileExists(dir / "e.prp"));
  EXPECT_TRUE(ReadBytes(dir / "e.prp").empty());

  BlockFile in(dir / "e.prp", BlockFile::Mode::Read);
  // Opening an empty file is no failure in itself; the stream fails only when a read asks for a
  // byte that is not there.
  EXPECT_FALSE(in.Failed());
  uint8_t byte = 0x5A;
  EXPECT_FALSE(in.Read(&byte, 1));
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(byte, 0x5A);
  in.Close();
  EXPECT_TRUE(FileExists(dir / "e.prp"));  // a failed read removes nothing
}

TEST(BlockFile, EveryBlockHoldsAFullBufferAndReadsBack) {
  // The block count is the length divided by the block size, rounded up: exactly 65,536 bytes must
  // not start a second block, and one byte more must.
  struct Case {
    size_t bytes;
    size_t blocks;
  } cases[] = {{1, 1}, {kBlock - 1, 1}, {kBlock, 1}, {kBlock + 1, 2}, {2 * kBlock, 2}, {2 * kBlock + 1, 3}};
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<uint8_t> data = Compressible(c.bytes);
    ASSERT_TRUE(WriteStream(dir / "s", data));
    auto headers = Headers(ReadBytes(dir / "s"));
    ASSERT_EQ(headers.size(), c.blocks);
    for (auto [first, payload] : headers) {
      // The first word is the full block size even for the 1-byte stream, because a partly filled
      // buffer is written as a whole block.
      EXPECT_EQ(first, kBlock);
      EXPECT_LT(payload, kBlock);  // this data always shrinks
    }
    // Read in uneven pieces so that reads straddle the block borders.
    BlockFile in(dir / "s", BlockFile::Mode::Read);
    std::vector<uint8_t> back(c.bytes);
    // The pieces grow as 1, 4, 13, 40 and so on, the last one clipped to what remains. After
    // 44,281 bytes the next step is 29,524, so in the cases longer than one block that read
    // crosses the border at 65,536.
    size_t at = 0, step = 1;
    while (at < back.size()) {
      size_t n = std::min(step, back.size() - at);
      ASSERT_TRUE(in.Read(back.data() + at, n));
      at += n;
      step = step * 3 + 1;
    }
    EXPECT_EQ(back, data);
    EXPECT_TRUE(in.Close());
  }
}

TEST(BlockFile, ShortStreamIsPaddedWithZeros) {
  ScratchDir dir;
  ASSERT_TRUE(WriteStream(dir / "s", {1, 2, 3}));
  BlockFile in(dir / "s", BlockFile::Mode::Read);
  // The fill is not zero, so the zeros counted below must have come from the read. The stream does
  // not record its true length: a reader gets the padding as data and must know itself where its
  // content ends.
  std::vector<uint8_t> all(kBlock, 0xEE);
  ASSERT_TRUE(in.Read(all.data(), all.size()));
  EXPECT_EQ(all[2], 3);
  EXPECT_EQ(std::count(all.begin() + 3, all.end(), 0), static_cast<long>(kBlock - 3));
  uint8_t more;
  EXPECT_FALSE(in.Read(&more, 1));  // nothing after the last block
}

TEST(BlockFile, DataThatDoesNotShrinkIsStored) {
  ScratchDir dir;
  std::vector<uint8_t> noise = NoiseBytes(kBlock, 7);
  ASSERT_TRUE(WriteStream(dir / "n", noise));
  std::vector<uint8_t> file = ReadBytes(dir / "n");
  // Noise would grow under deflate, so the block is kept as it is. A payload length equal to the
  // block size is what marks a stored block.
  ASSERT_EQ(file.size(), 8 + kBlock);
  EXPECT_EQ(Word(file, 0), kBlock);
  EXPECT_EQ(Word(file, 4), kBlock);
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), file.begin() + 8));

  BlockFile in(dir / "n", BlockFile::Mode::Read);
  std::vector<uint8_t> back(kBlock);
  ASSERT_TRUE(in.Read(back.data(), back.size()));
  EXPECT_EQ(back, noise);
}

TEST(BlockFile, CompressedBlocksReachBackNoMoreThan8KiB) {
  // Chunks of noise and zeros; each noise chunk comes back 12,288 bytes later, out of an 8 KiB
  // window's reach, so only a wider window could copy it.
  std::vector<uint8_t> data;
  // Each round adds 2,048 bytes, so 32 rounds fill the block exactly. The seed repeats every 6
  // rounds, which puts equal noise 6 * 2,048 = 12,288 bytes apart.
  for (int chunk = 0; data.size() < kBlock; ++chunk) {
    std::vector<uint8_t> noise = NoiseBytes(1024, chunk % 6);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), 1024, 0);
  }
  std::vector<uint8_t> packed(BlockFile::kScratchSize);
  uint32_t packedLength = 0;
  BlockCodec codec;
  ASSERT_TRUE(codec.CompressBlock(data.data(), kBlock, packed.data(), BlockFile::kScratchSize, packedLength));
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -13), Z_OK);
  std::vector<uint8_t> out(kBlock);
  z.next_in = packed.data();
  z.avail_in = packedLength;
  z.next_out = out.data();
  z.avail_out = kBlock;
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  inflateEnd(&z);
  EXPECT_EQ(out, data);
  // This size is what shows the window limit. The block holds 32 KiB of noise, which costs its
  // full size if no repeat is used; a wider window would need to spell out only the 6 different
  // chunks, about 6 KiB.
  EXPECT_GT(packedLength, kBlock / 2);  // the repeats were not used

  std::vector<uint8_t> back(kBlock);
  EXPECT_EQ(codec.DecompressBlock(packed.data(), packedLength, back.data(), kBlock), kBlock);
  EXPECT_EQ(back, data);
  // An output buffer one byte too small is an error, not a shortened result.
  EXPECT_EQ(codec.DecompressBlock(packed.data(), packedLength, back.data(), kBlock - 1), -1);
}

TEST(BlockFile, DamagedBlocksFailAndTheNextReadTouchesNothing) {
  const std::vector<uint8_t> good = Compressible(kBlock);
  const std::vector<uint8_t> packed = RawDeflate(good);
  // The cut is made before the block is built, so the header agrees with the shortened payload and
  // only the inflater can notice the missing end.
  std::vector<uint8_t> shortOne = packed;
  shortOne.resize(shortOne.size() - 20);
  std::vector<uint8_t> trailing = packed;
  trailing.insert(trailing.end(), {9, 9, 9, 9, 9});
  std::vector<uint8_t> cutHeader = Block(kBlock, packed);
  cutHeader.resize(5);
  // Here the cut comes after the block is built, so the header promises one byte more than the
  // file holds.
  std::vector<uint8_t> cutPayload = Block(kBlock, packed);
  cutPayload.resize(cutPayload.size() - 1);
  // A compressed payload must inflate to exactly one block, neither a byte less nor more, though
  // bytes after the end of its deflate stream are tolerated. The stored case uses data that would
  // have shrunk: the reader goes by the length alone.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool reads;
  } cases[] = {
      {"valid compressed", Block(kBlock, packed), true},
      {"valid stored", Block(kBlock, good), true},
      {"bytes after the deflate stream", Block(kBlock, trailing), true},
      {"32 KiB window", Block(kBlock, RawDeflate(good, -15)), true},
      {"first word 65,535", Block(kBlock - 1, packed), false},
      {"first word 0", Block(0, packed), false},
      {"header cut short", cutHeader, false},
      {"payload cut short", cutPayload, false},
      {"deflate stream cut short", Block(kBlock, shortOne), false},
      {"inflates to 65,535", Block(kBlock, RawDeflate(Compressible(kBlock - 1))), false},
      {"inflates to 65,537", Block(kBlock, RawDeflate(Compressible(kBlock + 1))), false},
      {"payload length 0", Block(kBlock, {}), false},
      {"payload longer than a block", Block(kBlock, Compressible(kBlock + 1)), false},
      {"not deflate", Block(kBlock, std::vector<uint8_t>(100, 0xFF)), false},
  };
  ScratchDir dir;
  const std::string path = dir / "d.prp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.file);
    BlockFile in(path, BlockFile::Mode::Read);
    // Only 100 bytes are asked for, yet damage at the far end of the payload must fail this read:
    // a block is checked whole before any of it is handed out.
    std::vector<uint8_t> first(100, 0xAA);
    ASSERT_EQ(in.Read(first.data(), first.size()), c.reads);
    EXPECT_EQ(in.Failed(), !c.reads);
    if (c.reads) {
      EXPECT_TRUE(std::equal(first.begin(), first.end(), good.begin()));
      continue;
    }
    // The same file now holds a sound stream; a failed stream must not look at it again.
    std::vector<uint8_t> sound = Block(kBlock, packed);
    WriteBytes(path, sound);
    std::vector<uint8_t> second(100, 0xBB);
    EXPECT_FALSE(in.Read(second.data(), second.size()));
    EXPECT_EQ(second, std::vector<uint8_t>(100, 0xBB));
    // Close also reports the earlier failure, so a caller that looks only at its result still
    // learns of it.
    EXPECT_FALSE(in.Close());
    EXPECT_EQ(ReadBytes(path), sound);
  }
}

TEST(BlockFile, DamagedSecondBlockFailsAReadThatReachesIt) {
  ScratchDir dir;
  std::vector<uint8_t> data = Compressible(kBlock + 10);
  ASSERT_TRUE(WriteStream(dir / "s", data));
  std::vector<uint8_t> file = ReadBytes(dir / "s");
  // The second block starts after the first header and payload, whose length is the word at offset
  // 4.
  size_t second = 8 + Word(file, 4);
  file[second] ^= 1;  // the second block's first word
  WriteBytes(dir / "s", file);
  BlockFile in(dir / "s", BlockFile::Mode::Read);
  std::vector<uint8_t> back(kBlock);
  // The first block is still delivered in full; damage further on shows only when a read reaches
  // it.
  EXPECT_TRUE(in.Read(back.data(), back.size()));
  uint8_t byte;
  EXPECT_FALSE(in.Read(&byte, 1));
  EXPECT_EQ(ReadBytes(dir / "s"), file);
}

TEST(BlockFile, ShorterStreamOverALongerFileReadsBack) {
  ScratchDir dir;
  // Three stored blocks make 196,632 bytes, far longer than the one block that replaces them.
  ASSERT_TRUE(WriteStream(dir / "s", NoiseBytes(3 * kBlock, 1)));
  std::vector<uint8_t> small = {'s', 'h', 'o', 'r', 't'};
  ASSERT_TRUE(WriteStream(dir / "s", small));
  // The new stream replaces the old file as a whole: nothing of the old one is left behind it.
  EXPECT_EQ(Headers(ReadBytes(dir / "s")).size(), 1u);
  BlockFile in(dir / "s", BlockFile::Mode::Read);
  std::vector<uint8_t> back(small.size());
  ASSERT_TRUE(in.Read(back.data(), back.size()));
  EXPECT_EQ(back, small);
  EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());
}

TEST(BlockFile, ReadingAMissingFileCreatesNothing) {
  ScratchDir dir;
  {
    BlockFile in(dir / "none.prp", BlockFile::Mode::Read);
    EXPECT_TRUE(in.Failed());
    int32_t v = 17;
    EXPECT_FALSE(in.ReadInt32(v));
    EXPECT_EQ(v, 17);
  }
  EXPECT_FALSE(FileExists(dir / "none.prp"));
}

TEST(BlockFile, UnopenableStreamFailsEveryCallAndCreatesNothing) {
  ScratchDir dir;
  // The folder does not exist, so the failure is already known after construction, before any
  // write.
  BlockFile out(dir / "missing-folder/x.prp", BlockFile::Mode::Write);
  EXPECT_TRUE(out.Failed());
  EXPECT_FALSE(out.WriteInt32(1));
  EXPECT_FALSE(out.Close());
  EXPECT_FALSE(FileExists(dir / "missing-folder"));
}

TEST(BlockFile, ReadStreamRefusesWrites) {
  ScratchDir dir;
  ASSERT_TRUE(WriteStream(dir / "s", {1, 2, 3}));
  std::vector<uint8_t> before = ReadBytes(dir / "s");
  BlockFile in(dir / "s", BlockFile::Mode::Read);
  EXPECT_FALSE(in.WriteByte(4));
  // The refused write fails the whole stream, not just that call.
  EXPECT_TRUE(in.Failed());
  in.Close();
  EXPECT_EQ(ReadBytes(dir / "s"), before);
}

TEST(BlockFile, Int32IsLittleEndian) {
  ScratchDir dir;
  {
    // There is no Close here: leaving the scope must finish the file, or the reader below would
    // find nothing.
    BlockFile out(dir / "i", BlockFile::Mode::Write);
    ASSERT_TRUE(out.WriteInt32(-2));
    ASSERT_TRUE(out.WriteInt32(0x01020304));
  }
  BlockFile in(dir / "i", BlockFile::Mode::Read);
  uint8_t raw[8];
  ASSERT_TRUE(in.Read(raw, 8));
  // As 32 bits, -2 is 0xFFFFFFFE, so its lowest byte FE comes first.
  const uint8_t expected[8] = {0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(raw, expected, 8), 0);
}

// A save stopped after its first block, by a file-size limit that refuses the write or that kills
// the process, leaves the earlier file whole.
TEST(BlockFile, InterruptedWriteKeepsThePreviousFile) {
  ScratchDir dir;
  const std::string path = dir / "p.prp";
  const std::vector<uint8_t> previous = Compressible(5000);
  ASSERT_TRUE(WriteStream(path, previous));
  const std::vector<uint8_t> before = ReadBytes(path);

  // The order matters: the refused save cleans up after itself, and the killed one, run last,
  // leaves the single temporary file counted after the loop.
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed by the limit" : "write refused by the limit");
    // The limit and the signal setting are applied in a child, so the test process keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // With SIGXFSZ ignored, a write past the limit returns an error; with the default action it
      // ends the process, so no clean-up code runs.
      signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
      // One stored block takes 65,544 bytes and two take 131,088, so the limit falls inside the
      // second.
      rlimit limit{70000, 70000};  // one stored block fits, the second does not
      setrlimit(RLIMIT_FSIZE, &limit);
      std::vector<uint8_t> noise = NoiseBytes(3 * kBlock, 9);
      BlockFile out(path, BlockFile::Mode::Write);
      bool wrote = out.Write(noise.data(), noise.size());
      bool closed = out.Close();
      // _exit runs no destructors or exit handlers, which keeps the child from tidying up the
      // parent's scratch folder or test state. Code 3 means that both the write and the close
      // reported failure.
      _exit(wrote || closed ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (killed) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 3);
      EXPECT_TRUE(FindFiles(dir.Path(), kTemporarySuffix).empty());  // the failed stream cleaned up
    }
    EXPECT_EQ(ReadBytes(path), before);
    BlockFile in(path, BlockFile::Mode::Read);
    std::vector<uint8_t> back(previous.size());
    ASSERT_TRUE(in.Read(back.data(), back.size()));
    EXPECT_EQ(back, previous);
  }
  // The killed save left its own new file; it does not stand in the way of the next save, and
  // the clean-up at start-up removes it and nothing else.
  ASSERT_EQ(FindFiles(dir.Path(), kTemporarySuffix).size(), 1u);
  ASSERT_TRUE(WriteStream(path, {42}));
  WriteBytes(dir / "notes.part", {1});  // not one of ours
  RemoveLeftoverTemporaries(dir.Path());
  // The foreign file has the temporary suffix too, so the clean-up must recognise its own files by
  // more than the suffix.
  EXPECT_EQ(FindFiles(dir.Path(), kTemporarySuffix), std::vector<std::string>{"notes.part"});
  BlockFile in(path, BlockFile::Mode::Read);
  uint8_t b = 0;
  ASSERT_TRUE(in.ReadByte(b));
  EXPECT_EQ(b, 42);
}
