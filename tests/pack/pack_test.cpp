// Packs, the pack library, the file pool and the object registry, on packs made by PackWriter and
// on damaged packs made byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "pack/bytes.h"
#include "pack/file_pool.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack_fixtures.h"
#include "pack/pack_writer.h"

using namespace packtest;

namespace {
// The tests share one path: Write puts a pack into a temporary folder, then Pack, PackLibrary or
// FilePool opens it from there by name. Each test gets its own fixture object and so its own
// folder, and files left by one test are not seen by another.
class PackTest : public ::testing::Test {
 protected:
  // A failed write is recorded with EXPECT and the path still comes back, so the calling test goes
  // on and usually fails again at its own open.
  std::string Write(const std::string& name, const PackWriter& w) {
    std::string path = dir / name;
    EXPECT_TRUE(w.Write(path));
    return path;
  }
  TempDir dir;
};

// Three entries chosen for how they store: 3000 equal bytes that compress well, 700 random bytes
// that do not, and 4 bytes of text. The method is set before the entries because it applies to
// what is added after the call.
PackWriter MenuPack(StreamMethod entries = StreamMethod::Smallest, StreamMethod directory = StreamMethod::Smallest) {
  PackWriter w;
  w.SetMethod(entries);
  w.SetDirectoryMethod(directory);
  EXPECT_TRUE(w.AddEntry("mainfon", MakeTag("fon0"), Bytes(std::string(3000, 'm'))));
  EXPECT_TRUE(w.AddEntry("k_new", MakeTag("ani0"), RandomBytes(700, 2)));
  EXPECT_TRUE(w.AddEntry("w_slip", MakeTag("wave"), Bytes("snap")));
  return w;
}

TEST_F(PackTest, EntriesReadBackWithEveryStoredForm) {
  const StreamMethod forms[] = {StreamMethod::Raw, StreamMethod::Lzss, StreamMethod::HuffmanLz, StreamMethod::Smallest};
  for (StreamMethod entries : forms) {
    for (StreamMethod directory : forms) {
      std::string path = Write("menu", MenuPack(entries, directory));
      std::vector<uint8_t> file = ReadFile(path);
      // Offset 32 of the header holds the stored size of the directory. Three records of 40 bytes
      // make 120 when raw, and a different number tells that the directory went through a
      // compressor.
      uint32_t stored = ReadLe32(file.data() + 32);
      // With Smallest the writer picks the form itself, so no size is expected of it here.
      if (directory != StreamMethod::Smallest) {
        EXPECT_EQ(stored == 3 * 40, directory == StreamMethod::Raw);
      }
      Pack pack;
      ASSERT_TRUE(pack.Open(path.c_str(), 0));
      ASSERT_EQ(pack.EntryCount(), 3);
      EXPECT_STREQ(pack.Entry(1).name, "k_new");
      uint32_t tag = 0, size = 0;
      // The returned bytes belong to the pack and stay cached until released, so the test compares
      // a copy and never frees the pointer.
      const uint8_t* data = pack.GetEntry("k_new", tag, &size);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(tag, MakeTag("ani0"));
      EXPECT_EQ(std::vector<uint8_t>(data, data + size), RandomBytes(700, 2));
      data = pack.GetEntry("mainfon", tag, &size);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::vector<uint8_t>(data, data + size), Bytes(std::string(3000, 'm')));
    }
  }
}

TEST_F(PackTest, BlocksAreAddressedFromTheDataOrigin) {
  PackWriter w;
  std::vector<uint8_t> frame0 = Bytes(std::string(2000, 'a')), frame1 = RandomBytes(300, 4);
  BlockRef b0 = w.AddBlock(frame0), b1 = w.AddBlock(frame1);
  // 2000 equal bytes shrink, while 300 random bytes do not and are kept raw. Equal stored and
  // unpacked sizes are the mark of a raw block, and the two reads below pass these sizes back to
  // the pack to cover both forms.
  EXPECT_LT(b0.storedSize, b0.unpackedSize);
  EXPECT_EQ(b1.storedSize, b1.unpackedSize);
  // Room for 8 leading bytes, a 4-byte count and two block references of 12 bytes each, 36 in
  // total. It stays zero because the blocks are read below through b0 and b1, not through the
  // descriptor.
  std::vector<uint8_t> descriptor(8 + 4 + 24, 0);
  ASSERT_TRUE(w.AddEntry("anim", MakeTag("ani0"), descriptor));
  std::string path = Write("p", w);
  Pack pack;
  ASSERT_TRUE(pack.Open(path.c_str(), 0));
  std::vector<uint8_t> out(2000);
  EXPECT_EQ(pack.ReadBlock(b0.offset, out.data(), b0.unpackedSize, b0.storedSize), 2000u);
  EXPECT_EQ(out, frame0);
  out.resize(300);
  EXPECT_EQ(pack.ReadBlock(b1.offset, out.data(), b1.unpackedSize, b1.storedSize), 300u);
  EXPECT_EQ(out, frame1);
  // A block reaching past the end of the file is not read.
  EXPECT_EQ(pack.ReadBlock(b1.offset, out.data(), 100000, 100000), 0u);
}

// BlockFits answers before anything sized by the fields is allocated; it must agree with ReadBlock.
TEST_F(PackTest, BlockFitsAgreesWithReadBlock) {
  PackWriter w;
  const std::vector<uint8_t> data = Bytes(std::string(2000, 'a'));
  const BlockRef packed = w.AddBlock(data);
  // Changes the method between the two blocks: the first keeps the compressed form it was added
  // with, and the second is stored raw.
  w.SetMethod(StreamMethod::Raw);
  const BlockRef raw = w.AddBlock(RandomBytes(300, 4));
  // The cases below need a block that really is a stream; with equal sizes it would count as raw
  // and they would test something else.
  ASSERT_LT(packed.storedSize, packed.unpackedSize);
  ASSERT_TRUE(w.AddEntry("e", MakeTag("ani0"), Bytes("x")));
  std::string path = Write("p", w);
  Pack pack;
  ASSERT_TRUE(pack.Open(path.c_str(), 0));
  // A compressed block starts with a method byte and its unpacked size in four bytes, low byte
  // first; 2000 is D0 07 00 00. Cut to 4 bytes, the lost high byte reads as zero and the size is
  // still 2000, so the block fits. Cut to 2 bytes, only D0 is left, which gives 208 and disagrees
  // with the reference.
  const struct {
    const char* what;
    BlockRef block;
    bool fits;
  } cases[] = {
      {"a compressed block as stored", packed, true},
      {"a raw block as stored", raw, true},
      {"a compressed block claiming more than its stream holds", {packed.offset, 64u << 20, packed.storedSize}, false},
      {"a compressed block claiming less", {packed.offset, 10, packed.storedSize}, false},
      {"a raw block read as a compressed one", {raw.offset, 1u << 20, raw.storedSize}, false},
      {"stored bytes past the end of the file", {raw.offset, 100000, 100000}, false},
      // The decoder reads past the end as zeros: the size's high byte may be missing.
      {"a stream cut inside its header", {packed.offset, packed.unpackedSize, 4}, true},
      {"a stream cut shorter still", {packed.offset, packed.unpackedSize, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockRef& b = c.block;
    EXPECT_EQ(pack.BlockFits(b.offset, b.unpackedSize, b.storedSize), c.fits);
    // Skips the read for the 64 MiB claim, so the test does not allocate that much itself. The raw
    // block claimed as exactly 1 MiB is not above the limit and is still read.
    if (b.unpackedSize > (1u << 20)) continue;
    std::vector<uint8_t> out(b.unpackedSize);
    // Only the returned count is compared, not the bytes: the stream cut to 4 bytes still yields
    // 2000 bytes, but not the original ones.
    EXPECT_EQ(pack.ReadBlock(b.offset, out.data(), b.unpackedSize, b.storedSize) == b.unpackedSize, c.fits);
  }
  // Asking never spoils the handle.
  std::vector<uint8_t> out(2000);
  // Uses the same Pack after the refused cases, so a refusal that left its file unusable would
  // show up here as a count of 0.
  EXPECT_EQ(pack.ReadBlock(packed.offset, out.data(), 2000, packed.storedSize), 2000u);
}

// Raw is left out because a raw directory without records has a stored size of 0. A compressed one
// still has its stream header, so the reader has to decode a stream that yields nothing.
TEST_F(PackTest, ACompressedEmptyDirectoryOpensWithNoEntries) {
  for (StreamMethod method : {StreamMethod::Lzss, StreamMethod::HuffmanLz}) {
    PackWriter w;
    w.SetDirectoryMethod(method);
    std::string path = Write("empty", w);
    ASSERT_GT(ReadFile(path)[32], 0);  // a stream, not 0 raw bytes
    Pack pack;
    ASSERT_TRUE(pack.Open(path.c_str(), 0));
    // A count of 0 is also what an unreadable directory gives, so the count alone would not show
    // that the empty stream was accepted.
    EXPECT_TRUE(pack.HasDirectory());
    EXPECT_EQ(pack.EntryCount(), 0);
  }
}

TEST_F(PackTest, PackNamesIgnoreCaseAndOpenTheNameFirstGiven) {
  Write("pint", MenuPack());
  PackLibrary library(dir.path().c_str());
  // The order matters: before the pack is open the name goes to the file system as spelled, and on
  // a case-sensitive one PINT is not found. Once pint is open, the other spellings match the open
  // pack and no second one is made.
  EXPECT_EQ(library.GetPack("PINT"), nullptr);  // no file of that name
  Pack* pack = library.GetPack("pint");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(library.GetPack("PINT"), pack);
  EXPECT_EQ(library.GetPack("Pint"), pack);
  EXPECT_EQ(library.PackCount(), 1);
}

TEST_F(PackTest, PackNamesMustBePlainNames) {
  Write("pint", MenuPack());
  PackLibrary library(dir.path().c_str());
  // Covers an empty name, a parent folder, both kinds of slash, and a name of 16 characters.
  for (const char* name : {"", "../pint", "sub/pint", "a\\b", "..", "sixteen_letters!"})
    EXPECT_EQ(library.GetPack(name), nullptr) << name;
}

// Unlike pack names, entry names must match exactly, even within a pack that is already open.
TEST_F(PackTest, EntryNamesAreCaseSensitive) {
  Pack pack;
  ASSERT_TRUE(pack.Open(Write("pint", MenuPack()).c_str(), 0));
  uint32_t tag = 0;
  EXPECT_EQ(pack.GetEntry("Mainfon", tag), nullptr);
  EXPECT_EQ(pack.GetEntry("MAINFON", tag), nullptr);
  EXPECT_NE(pack.GetEntry("mainfon", tag), nullptr);
}

TEST_F(PackTest, CachedEntryTagOnlyOnFirstReadAndTwoReleases) {
  Pack pack;
  ASSERT_TRUE(pack.Open(Write("pint", MenuPack()).c_str(), 0));
  uint32_t tag = 0;
  const uint8_t* first = pack.GetEntry("mainfon", tag);
  EXPECT_EQ(tag, MakeTag("fon0"));
  // A value that is neither the tag nor zero, so the 0 expected below can only have been written
  // by the second GetEntry.
  tag = 123;
  uint32_t size = 0;
  const uint8_t* second = pack.GetEntry("mainfon", tag, &size);
  // A cached entry is handed out as the same pointer with its use count raised, and its tag is
  // reported as 0. The size is given on both reads, so a caller that needs the tag has to keep it
  // from the first.
  EXPECT_EQ(second, first);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(size, 3000u);
  EXPECT_EQ(pack.CachedUses("mainfon"), 2);
  // Two reads need two releases: the first takes the count from 2 to 1 and returns false, the
  // second takes it to 0, drops the bytes and returns true. After that, first and second must not
  // be read.
  EXPECT_FALSE(pack.ReleaseEntry("mainfon"));
  EXPECT_TRUE(pack.ReleaseEntry("mainfon"));
  EXPECT_EQ(pack.CachedCount(), 0);
  // Read again from the file, so the tag comes back.
  ASSERT_NE(pack.GetEntry("mainfon", tag), nullptr);
  EXPECT_EQ(tag, MakeTag("fon0"));
}

TEST_F(PackTest, ReleasingAnUncachedNameChangesNothing) {
  Pack pack;
  ASSERT_TRUE(pack.Open(Write("pint", MenuPack()).c_str(), 0));
  uint32_t tag = 0;
  ASSERT_NE(pack.GetEntry("k_new", tag), nullptr);
  // mainfon is in the pack but was never read, and nothing is not in the pack at all. Both
  // releases return false and leave the use count of k_new alone.
  EXPECT_FALSE(pack.ReleaseEntry("mainfon"));
  EXPECT_FALSE(pack.ReleaseEntry("nothing"));
  EXPECT_EQ(pack.CachedUses("k_new"), 1);
}

TEST_F(PackTest, EmptyPackOpensAndFindsNothing) {
  PackWriter w;
  Pack pack;
  ASSERT_TRUE(pack.Open(Write("empty", w).c_str(), 0));
  EXPECT_EQ(pack.EntryCount(), 0);
  // Starts nonzero to show that a failed lookup clears the tag instead of leaving the caller's old
  // value.
  uint32_t tag = 7;
  EXPECT_EQ(pack.GetEntry("mainfon", tag), nullptr);
  EXPECT_EQ(tag, 0u);
}

TEST_F(PackTest, ShortFileIsNotOpenedAndIsTriedAgain) {
  // One byte less than the 40-byte header, so there is no complete header to read.
  WriteFile(dir / "pint", std::vector<uint8_t>(39, 0));
  PackLibrary library(dir.path().c_str());
  EXPECT_EQ(library.GetPack("pint"), nullptr);
  // The failed open leaves neither a pack in the library nor a descriptor in the pool. Nothing
  // remembers the failure, so the same library opens the name once a proper file is there.
  EXPECT_EQ(library.PackCount(), 0);
  EXPECT_EQ(library.Files().OpenCount(), 0);
  Write("pint", MenuPack());
  EXPECT_NE(library.GetPack("pint"), nullptr);
}

TEST_F(PackTest, SharedFilesOnOneFileShareOneDescriptor) {
  std::string a = Write("a.yav", MenuPack());
  std::string b = Write("b.yav", MenuPack());
  // Declared before the SharedFile objects so that it outlives them; they give their descriptors
  // back to it when they are destroyed.
  FilePool pool;
  {
    SharedFile one(pool, a.c_str());
    int fd = one.Descriptor();
    {
      SharedFile two(pool, a.c_str());
      EXPECT_EQ(two.Descriptor(), fd);
      // Two handles on a.yav make one descriptor with two uses, while b.yav adds a second
      // descriptor. Leaving the inner scope drops one use of the first and closes the other file.
      EXPECT_EQ(pool.UseCount(fd), 2);
      SharedFile other(pool, b.c_str());
      EXPECT_NE(other.Descriptor(), fd);
      EXPECT_EQ(pool.OpenCount(), 2);
    }
    EXPECT_EQ(pool.UseCount(fd), 1);
    EXPECT_EQ(pool.OpenCount(), 1);
  }
  EXPECT_EQ(pool.OpenCount(), 0);
}

// The library's pool opens only under its two folders; a pool on no folder (a pack opened on its
// own) opens what it is told.
TEST_F(PackTest, PoolOpensOnlyUnderItsFolders) {
  std::string a = Write("a.yav", MenuPack());
  TempDir data;
  WriteFile(data / "shot.tga", {1, 2, 3});
  FilePool pool(dir.path(), data.path());
  EXPECT_LT(pool.Open("/etc/hostname"), 0);
  int fd = pool.Open(a.c_str());
  EXPECT_GE(fd, 0);
  pool.Release(fd);
  // A path under the data folder opens with the other key kind.
  fd = pool.Open((data / "shot.tga").c_str());
  EXPECT_GE(fd, 0);
  pool.Release(fd);
  EXPECT_EQ(pool.OpenCount(), 0);
  // The same file that opened through the pool with two folders is refused here, because its
  // folder was not given to this pool.
  FilePool onlyGame(dir.path());
  EXPECT_LT(onlyGame.Open((data / "shot.tga").c_str()), 0);
  FilePool anywhere;
  fd = anywhere.Open((data / "shot.tga").c_str());
  EXPECT_GE(fd, 0);
  anywhere.Release(fd);
}

TEST_F(PackTest, ShortReadFailsTheHandleForGood) {
  std::string a = Write("a.yav", MenuPack());
  FilePool pool;
  SharedFile f(pool, a.c_str());
  uint8_t buf[64];
  EXPECT_EQ(f.ReadAt(0, buf, 40), 40u);
  uint64_t size = f.Size();
  // Asks for 20 bytes where 10 are left. The 10 are delivered, but the handle is marked failed, so
  // a caller must compare the count with what it asked for.
  EXPECT_EQ(f.ReadAt(size - 10, buf, 20), 10u);
  EXPECT_TRUE(f.Failed());
  // This very read gave 40 bytes before the failure. A failed handle returns 0 for it, and its
  // descriptor has already gone back to the pool although f still exists.
  EXPECT_EQ(f.ReadAt(0, buf, 40), 0u);
  EXPECT_EQ(pool.OpenCount(), 0);
}

// A pack written byte by byte, for damage that PackWriter never makes.
struct RawPack {
  // The entries' stored bytes, one after another. Record offsets count from the start of this
  // buffer, which Bytes places directly after the 40-byte header.
  std::vector<uint8_t> data;
  // Copied into the file as they lie in memory, which relies on PackEntry being exactly 40 bytes.
  // Tests change a record after Add to make it disagree with its data.
  std::vector<PackEntry> records;
  uint32_t count = 0xFFFFFFFF;      // default: the number of records
  uint32_t storedDir = 0xFFFFFFFF;  // default: raw
  int64_t dirOffset = -1;           // default: after the data

  // Stores the bytes raw, with both sizes equal. At most 15 characters of the name are copied into
  // the zeroed record, so it stays terminated unless a test overwrites it.
  void Add(const char* name, const std::vector<uint8_t>& bytes, uint32_t tag = MakeTag("fon0")) {
    PackEntry e{};
    e.dataOffset = static_cast<uint32_t>(data.size());
    e.tag = tag;
    e.unpackedSize = e.storedSize = static_cast<uint32_t>(bytes.size());
    std::memcpy(e.name, name, strnlen(name, 15));
    records.push_back(e);
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  // Lays out header, data and directory in that order. With entries of 5 and 6 bytes the data ends
  // at 51, so the header says directory at 51, 2 records, 80 stored bytes and data origin 40.
  // Overrides change just these header fields; the records are still written after the data.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(40 + data.size() + records.size() * 40);
    out.resize(40);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    put(24, static_cast<uint32_t>(dirOffset >= 0 ? dirOffset : 40 + static_cast<int64_t>(data.size())));
    put(28, count != 0xFFFFFFFF ? count : static_cast<uint32_t>(records.size()));
    put(32, storedDir != 0xFFFFFFFF ? storedDir : static_cast<uint32_t>(records.size() * 40));
    put(36, 40);
    out.insert(out.end(), data.begin(), data.end());
    const auto* r = reinterpret_cast<const uint8_t*>(records.data());
    out.insert(out.end(), r, r + records.size() * 40);
    return out;
  }
};

TEST_F(PackTest, DamagedDirectoriesLeaveAPackWithoutEntries) {
  struct Case {
    const char* what;
    void (*damage)(RawPack&);
  } cases[] = {
      {"directory beyond the file", [](RawPack& p) { p.dirOffset = 1 << 20; }},
      {"directory cut short", [](RawPack& p) { p.count = 3; }},
      {"absurd count", [](RawPack& p) { p.count = 0x40000000; }},
      {"compressed directory of the wrong size",
       [](RawPack& p) { p.storedDir = 40; /* a stored copy of 40 bytes is not 80 */ }},
  };
  // The undamaged file would be 131 bytes: 40 of header, 11 of data and 80 of directory. A count
  // of 3 needs 120 bytes where 80 are stored. The count 0x40000000 times 40 is a multiple of 2^32,
  // so a product taken in 32 bits would come out as 0 and look harmless.
  for (const Case& c : cases) {
    RawPack p;
    p.Add("one", Bytes("first"));
    p.Add("two", Bytes("second"));
    c.damage(p);
    WriteFile(dir / "bad", p.Bytes());
    Pack pack;
    // Open still succeeds, since the header itself is complete; the damage shows as a pack with no
    // entries, and lookups in it return null.
    EXPECT_TRUE(pack.Open((dir / "bad").c_str(), 0)) << c.what;
    EXPECT_EQ(pack.EntryCount(), 0) << c.what;
    uint32_t tag = 0;
    EXPECT_EQ(pack.GetEntry("one", tag), nullptr) << c.what;
  }
}

TEST_F(PackTest, DamagedRecordsYieldNoEntryAndSpareTheOthers) {
  RawPack p;
  p.Add("good", Bytes("fine"));
  p.Add("far", Bytes("away"));
  p.records.back().dataOffset = 1 << 30;
  p.Add("long", Bytes("stored"));
  p.records.back().storedSize = 1 << 20;
  p.Add("huge", Bytes("big"));
  // One byte more than 64 MiB, while 3 bytes are stored.
  p.records.back().unpackedSize = (64u << 20) + 1;
  p.Add("bad stream", {2, 9, 0, 0, 0, 0, 'x'});  // holds 9 bytes, the record says 12
  p.records.back().unpackedSize = 12;
  p.Add("x", Bytes("slash"));
  // Fifteen characters and the terminator, so this name is well formed as a string and is turned
  // down for its content.
  std::memcpy(p.records.back().name, "../../etc/passw", 16);
  p.Add("y", Bytes("unterminated"));
  // Fills the 16 bytes of the name without a terminator, so reading it as a plain string would run
  // into whatever follows.
  std::memcpy(p.records.back().name, "sixteen_letters!", 16);
  WriteFile(dir / "bad", p.Bytes());
  Pack pack;
  ASSERT_TRUE(pack.Open((dir / "bad").c_str(), 0));
  // Damaged records keep their places and are counted, so the indexes used below still follow the
  // order of the Add calls.
  ASSERT_EQ(pack.EntryCount(), 7);
  uint32_t tag = 0, size = 0;
  const uint8_t* good = pack.GetEntry("good", tag, &size);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(good, good + size), Bytes("fine"));
  for (const char* name : {"far", "long", "huge", "bad stream", "../../etc/passw", "sixteen_letter"})
    EXPECT_EQ(pack.GetEntry(name, tag), nullptr) << name;
  // A read that fails leaves nothing in the cache; the one cached entry is good.
  EXPECT_EQ(pack.CachedCount(), 1);
  // Bad names read as empty names without a tag, so no listing picks them up.
  EXPECT_STREQ(pack.Entry(5).name, "");
  EXPECT_EQ(pack.Entry(6).tag, 0u);
}

TEST_F(PackTest, PackAtABaseOffset) {
  // Filler in front of the pack. The offsets inside the pack are the same as in a file of its own,
  // so the reader has to add the base of 1000 to each of them.
  std::vector<uint8_t> file(1000, 0xCC);
  std::vector<uint8_t> pack = MenuPack().Bytes();
  file.insert(file.end(), pack.begin(), pack.end());
  WriteFile(dir / "inside", file);
  Pack p;
  ASSERT_TRUE(p.Open((dir / "inside").c_str(), 1000));
  uint32_t tag = 0, size = 0;
  const uint8_t* d = p.GetEntry("w_slip", tag, &size);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(d, d + size), Bytes("snap"));
}

// The registry never looks inside its objects, so a stand-in type serves for the tests.
struct Stub {
  int id;
};
// Ids in the order of destruction. It is shared by the tests in this process, so a test that
// checks it clears it first.
std::vector<int> destroyed;
// The result serves only as an address to register and compare. It must be cast back to Stub
// before anything is read through it.
Picture* AsPicture(Stub& s) { return reinterpret_cast<Picture*>(&s); }
void RecordDestroy(Picture* p) { destroyed.push_back(reinterpret_cast<Stub*>(p)->id); }

TEST_F(PackTest, RegistryCountsUsesAndFindsByEntryName) {
  Write("pint", MenuPack());
  PackLibrary library(dir.path().c_str());
  Stub a{1}, b{2};
  ASSERT_TRUE(library.AddObjectWith(AsPicture(a), "mainfon", "pint", RecordDestroy));
  // PINT leads to the pack already open as pint, so both objects end up in one registry under one
  // entry name.
  ASSERT_TRUE(library.AddObjectWith(AsPicture(b), "mainfon", "PINT", RecordDestroy));
  EXPECT_FALSE(library.AddObjectWith(AsPicture(a), "mainfon", "missing", RecordDestroy));
  // The newest registration of a name wins.
  EXPECT_EQ(library.FindObject("mainfon", "pint"), AsPicture(b));
  EXPECT_EQ(library.FindObject("Mainfon", "pint"), nullptr);
  Pack* pack = library.GetPack("pint");
  // Registering counts as the first use and the successful FindObject as the second. The releases
  // return what remains, 1 and then 0, and -1 once the object is no longer registered.
  EXPECT_EQ(pack->ObjectUses(AsPicture(b)), 2);
  EXPECT_EQ(library.ReleaseObject(AsPicture(b), "pint"), 1);
  EXPECT_EQ(library.ReleaseObject(AsPicture(b), "pint"), 0);
  EXPECT_EQ(library.ReleaseObject(AsPicture(b), "pint"), -1);
  EXPECT_EQ(library.ReleaseObject(AsPicture(a), "missing"), -1);
  // With b gone, the older registration of the same name is found again.
  EXPECT_EQ(library.FindObject("mainfon", "pint"), AsPicture(a));
}

TEST_F(PackTest, ClosingDestroysRegisteredObjectsNewestFirst) {
  Write("pint", MenuPack());
  Write("other", MenuPack());
  destroyed.clear();
  // Static so that the destroy callback below can reach it without a capture while the library is
  // being deleted.
  static PackLibrary* library;
  library = new PackLibrary(dir.path().c_str());
  static Stub a{1}, b{2}, c{3};
  ASSERT_TRUE(library->AddObjectWith(AsPicture(a), "mainfon", "pint", RecordDestroy));
  ASSERT_TRUE(library->AddObjectWith(AsPicture(b), "k_new", "pint", RecordDestroy));
  // An object that releases itself (and asks for a pack not open) while it is destroyed.
  ASSERT_TRUE(library->AddObjectWith(AsPicture(c), "w_slip", "pint", [](Picture* p) {
    // The object has already left the registry when its callback runs, so releasing it from there
    // finds nothing and cannot destroy it twice.
    EXPECT_EQ(library->ReleaseObject(p, "pint"), -1);
    // The file other exists in the folder, yet a library that is closing opens no further pack.
    EXPECT_EQ(library->GetPack("other"), nullptr);
    RecordDestroy(p);
  }));
  library->FindObject("mainfon", "pint");  // a second use does not keep it alive
  delete library;
  // Registered as 1, 2, 3 and destroyed in reverse, so a later object can still use an earlier one
  // while it goes away.
  EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
}

}  // namespace

// The player's packs are listed after the game's and open from the player's folder; one named as
// a pack of the game's is hidden by it, so that the game's own data cannot be replaced from there.
TEST(PackLibraryFolders, ThePlayersPacksBesideTheGamesAndNeverOverThem) {
  TempDir game, player;
  PackWriter gamePack, playerPack;
  ASSERT_TRUE(gamePack.AddEntry("fromgame", MakeTag("raw0"), Bytes("g")));
  // The entry names differ between the packs, so a lookup shows which folder a pack was opened
  // from.
  ASSERT_TRUE(playerPack.AddEntry("fromplayer", MakeTag("raw0"), Bytes("p")));
  ASSERT_TRUE(gamePack.Write(game / "tessaro.yav"));
  // Differs from the game's pack in case only. The list below leaves it out, so the comparison
  // between the folders ignores case.
  ASSERT_TRUE(playerPack.Write(player / "TESSARO.yav"));
  ASSERT_TRUE(playerPack.Write(player / "mine.yav"));
  {
    PackLibrary library(game.path().c_str(), player.path().c_str());
    EXPECT_EQ(library.PackFiles(), (std::vector<std::string>{"tessaro.yav", "mine.yav"}));
    uint32_t tag = 0;
    Pack* mine = library.GetPack("mine.yav");
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->GetEntry("fromplayer", tag));
    mine->ReleaseEntry("fromplayer");
    Pack* own = library.GetPack("tessaro.yav");
    ASSERT_TRUE(own);
    // Finding fromgame proves that the name led to the game's file and not to the player's file of
    // the same name.
    EXPECT_TRUE(own->GetEntry("fromgame", tag));
    own->ReleaseEntry("fromgame");
    EXPECT_EQ(library.GetPack("absent.yav"), nullptr);
    // One folder for both (the build's runnable folder) lists each pack once.
    PackLibrary same(game.path().c_str(), game.path().c_str());
    EXPECT_EQ(same.PackFiles(), (std::vector<std::string>{"tessaro.yav"}));
  }
}
