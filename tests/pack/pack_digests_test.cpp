// A pack's digest entry: a pack made with one is whole as written; a changed byte anywhere in an
// entry or a block, a changed tag, a size that moves, a file cut short or a pack without the
// entry is told apart, and a required entry the digests do not name is missing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_digests.h"
#include "pack/pack_writer.h"
#include "pack_fixtures.h"

namespace {
using packtest::RandomBytes;
using pack_digests::Result;

struct Made {
  std::vector<uint8_t> bytes;
  BlockRef block;  // the frame the descriptor "anim" names
};

// "pic" (compressible), "noise" (stored raw), "anim", a descriptor of one block, and the digests.
Made MakePack(bool withDigests) {
  PackWriter writer;
  writer.SetDirectoryMethod(StreamMethod::Raw);  // the cases change directory fields in place
  std::vector<uint8_t> pic(4000);
  for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint8_t>(i / 40);
  EXPECT_TRUE(writer.AddEntry("pic", MakeTag("fon0"), pic));
  EXPECT_TRUE(writer.AddEntry("noise", MakeTag("gla0"), RandomBytes(300, 3)));
  Made made;
  made.block = writer.AddBlock(RandomBytes(700, 4));
  std::vector<uint8_t> descriptor(8, 0);
  Append32(descriptor, 1);
  for (uint32_t v : {made.block.offset, made.block.unpackedSize, made.block.storedSize}) Append32(descriptor, v);
  EXPECT_TRUE(writer.AddEntry("anim", MakeTag("ani0"), descriptor));
  if (withDigests) {
    EXPECT_TRUE(pack_digests::AddDigestEntry(writer));
  }
  made.bytes = writer.Bytes();
  return made;
}

class PackDigests : public ::testing::Test {
 protected:
  Result Check(const std::vector<uint8_t>& bytes, std::vector<const char*> required, std::string& bad) {
    packtest::WriteFile(dir / "p", bytes);
    Pack pack;
    EXPECT_TRUE(pack.Open((dir / "p").c_str(), 0));
    return pack_digests::Check(bytes, pack, required, bad);
  }

  packtest::TempDir dir;
};

TEST_F(PackDigests, AWholePackPassesAndEveryDamageIsFound) {
  const Made made = MakePack(true);
  const uint64_t origin = ReadLe32(made.bytes.data() + 36);
  Pack pack;
  packtest::WriteFile(dir / "p", made.bytes);
  ASSERT_TRUE(pack.Open((dir / "p").c_str(), 0));
  auto record = [&](const char* name) -> PackEntry {
    for (int i = 0; i < pack.EntryCount(); ++i)
      if (std::string(pack.Entry(i).name) == name) return pack.Entry(i);
    ADD_FAILURE() << name;
    return {};
  };
  const uint64_t directory = ReadLe32(made.bytes.data() + 24);
  auto recordAt = [&](const char* name) {
    for (int i = 0; i < pack.EntryCount(); ++i)
      if (std::string(pack.Entry(i).name) == name) return directory + 40u * static_cast<uint64_t>(i);
    return uint64_t{0};
  };
  const bool rawDirectory = ReadLe32(made.bytes.data() + 32) == 40u * static_cast<uint32_t>(pack.EntryCount());
  ASSERT_TRUE(rawDirectory);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    Result result;
    const char* bad;
  } cases[] = {
      {"whole", [](std::vector<uint8_t>&) {}, Result::Whole, ""},
      {"a byte of a compressed entry", [&](auto& b) { b[origin + record("pic").dataOffset + 5] ^= 1; }, Result::EntryDamaged, "pic"},
      {"the last byte of a raw entry", [&](auto& b) { const PackEntry e = record("noise"); b[origin + e.dataOffset + e.storedSize - 1] ^= 0x80; }, Result::EntryDamaged, "noise"},
      {"a byte of a block", [&](auto& b) { b[origin + made.block.offset + made.block.storedSize / 2] ^= 4; }, Result::BlockDamaged, ""},
      {"an entry's tag", [&](auto& b) { b[recordAt("noise") + 12] = 'f'; }, Result::EntryDamaged, "noise"},
      {"an entry's offset", [&](auto& b) { b[recordAt("pic") + 8] += 1; }, Result::EntryDamaged, "pic"},
      {"an entry's name", [&](auto& b) { b[recordAt("anim") + 20] = 'b'; }, Result::EntryDamaged, "anim"},
      {"the digests themselves", [&](auto& b) { b[origin + record(pack_digests::kEntryName).dataOffset + 3] ^= 1; }, Result::NoDigests, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = made.bytes;
    c.damage(bytes);
    std::string bad;
    EXPECT_EQ(Check(bytes, {"pic", "anim"}, bad), c.result);
    EXPECT_EQ(bad, c.bad);
  }
}

TEST_F(PackDigests, ARequiredEntryTheDigestsDoNotNameAndAPackWithoutThemFail) {
  std::string bad;
  EXPECT_EQ(Check(MakePack(true).bytes, {"pic", "w_slip"}, bad), Result::EntryMissing);
  EXPECT_EQ(bad, "w_slip");
  EXPECT_EQ(Check(MakePack(false).bytes, {"pic"}, bad), Result::NoDigests);
  // The file cut short after the blocks: the directory is gone, so nothing can be checked.
  const Made made = MakePack(true);
  std::vector<uint8_t> cut(made.bytes.begin(), made.bytes.begin() + static_cast<long>(made.bytes.size() - 30));
  EXPECT_NE(Check(cut, {"pic"}, bad), Result::Whole);
}

TEST(PackDigest, EveryByteAndTheLengthCount) {
  const std::vector<uint8_t> bytes = RandomBytes(77, 9);
  const uint64_t whole = pack_digests::Digest(bytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> changed = bytes;
    changed[i] ^= 0x01;
    EXPECT_NE(pack_digests::Digest(changed), whole) << i;
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_NE(pack_digests::Digest(longer), whole);
  EXPECT_NE(pack_digests::StoredDigest(bytes, 77, 1), pack_digests::StoredDigest(bytes, 77, 2));
  EXPECT_NE(pack_digests::StoredDigest(bytes, 77, 1), pack_digests::StoredDigest(bytes, 78, 1));
}
}  // namespace
