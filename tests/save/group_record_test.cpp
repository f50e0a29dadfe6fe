// The group record: a whole chain written and read back field for field, and the refusals of a
// damaged stream.
#include "save/group_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "save/block_file.h"

namespace {

// The seed is the same for a whole run, so tests that must not share a file have to pass different
// names.
std::string TempPath(const char* name) {
  return testing::TempDir() + "/" + name + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
}

// Three members with every field set apart, as a turned group in motion would have them.
GroupRecord SampleGroup() {
  GroupRecord g;
  for (int i = 0; i < 3; ++i) {
    PieceRecord r;
    r.x = 60 + 20 * i;
    r.y = -70 + i;
    r.offsetX = i;
    r.offsetY = -i;
    r.width = 5 + i;
    r.height = 3;
    // The widths 5, 6 and 7 at height 3 give 15, 18 and 21 pixels, so each member's pixel block
    // has its own length. The added i makes the contents differ as well.
    for (int k = 0; k < r.width * r.height; ++k) r.pixels.push_back(static_cast<uint8_t>(k * 7 + i));
    r.turn = 3;
    // Gives -4, -3 and -2, so a reader that dropped the sign would be caught.
    r.refX = static_cast<int8_t>(-4 + i);
    r.refY = 9;
    r.id = static_cast<uint8_t>(4 + i);
    for (int k = 0; k < 4; ++k) r.sides[k] = SideLink{static_cast<uint8_t>(k + i), static_cast<int8_t>(-k), 3, 0x77};
    r.motionState = i == 0 ? 0x6D6F7665 : 0;
    r.targetX = 123;
    r.targetY = -45;
    // The head carries the size of the whole chain, 3, and must agree with the loop's count; the
    // members behind it carry 1.
    r.groupSize = i == 0 ? 3 : 1;
    r.bounds = Placement{1, 2, 3, 4, 5 + i, 6};
    g.push_back(r);
  }
  return g;
}

// The checks are EXPECTs, so one run reports each compared field that differs instead of stopping
// at the first.
void ExpectSame(const PieceRecord& a, const PieceRecord& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.offsetX, b.offsetX);
  EXPECT_EQ(a.offsetY, b.offsetY);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.turn, b.turn);
  EXPECT_EQ(a.refX, b.refX);
  EXPECT_EQ(a.refY, b.refY);
  EXPECT_EQ(a.id, b.id);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.sides[k].neighbour, b.sides[k].neighbour);
    EXPECT_EQ(a.sides[k].dx, b.sides[k].dx);
    EXPECT_EQ(a.sides[k].dy, b.sides[k].dy);
    EXPECT_EQ(a.sides[k].spare, b.sides[k].spare);
  }
  EXPECT_EQ(a.motionState, b.motionState);
  EXPECT_EQ(a.targetX, b.targetX);
  EXPECT_EQ(a.targetY, b.targetY);
  EXPECT_EQ(a.groupSize, b.groupSize);
  EXPECT_EQ(a.bounds.x, b.bounds.x);
  EXPECT_EQ(a.bounds.offsetY, b.bounds.offsetY);
  EXPECT_EQ(a.bounds.width, b.bounds.width);
  EXPECT_EQ(a.bounds.height, b.bounds.height);
}

TEST(GroupRecord, SavesAndLoadsWholeChainsOneAfterAnother) {
  const std::string path = TempPath("group_record");
  const GroupRecord group = SampleGroup();
  {
    BlockFile out(path, BlockFile::Mode::Write);
    WriteGroupRecord(out, group);
    WriteGroupRecord(out, group);  // a second group follows the first directly
    ASSERT_TRUE(out.Close());
  }
  BlockFile in(path, BlockFile::Mode::Read);
  // Both groups come from one open stream. The second loads correctly only if the first read
  // consumed exactly its own record.
  for (int copy = 0; copy < 2; ++copy) {
    GroupRecord loaded;
    ASSERT_TRUE(ReadGroupRecord(in, loaded));
    // Must stop the test on a mismatch, because the next line indexes loaded by the size of group.
    ASSERT_EQ(loaded.size(), group.size());
    for (size_t i = 0; i < group.size(); ++i) ExpectSame(group[i], loaded[i]);
  }
  EXPECT_FALSE(in.Failed());
  std::remove(path.c_str());
}

TEST(GroupRecord, ADamagedStreamOrASizeBeyondTheTableFails) {
  const std::string path = TempPath("group_record_bad");
  {
    BlockFile out(path, BlockFile::Mode::Write);
    WriteGroupRecord(out, SampleGroup());
    ASSERT_TRUE(out.Close());
  }
  std::vector<uint8_t> file;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // An int, not a char, so that a stored 0xFF byte is not taken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) file.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  // The stream breaks off inside its block, or holds nothing at all.
  for (size_t keep : {file.size() / 2, size_t{0}}) {
    SCOPED_TRACE(keep);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, keep, f);
    std::fclose(f);
    BlockFile in(path, BlockFile::Mode::Read);
    GroupRecord loaded;
    EXPECT_FALSE(ReadGroupRecord(in, loaded));
    // A refused read may leave the member it was working on, but no more than that one.
    EXPECT_LE(loaded.size(), 1u);
  }
  // A width beyond the table is refused before anything is sized from it.
  {
    BlockFile out(path, BlockFile::Mode::Write);
    // Four zeros, then width and height. Their product, 10,000,000,000, does not fit in 32 bits.
    for (int32_t v : {0, 0, 0, 0, 100000, 100000}) out.WriteInt32(v);
    ASSERT_TRUE(out.Close());
  }
  BlockFile in(path, BlockFile::Mode::Read);
  GroupRecord loaded;
  EXPECT_FALSE(ReadGroupRecord(in, loaded));
  ASSERT_EQ(loaded.size(), 1u);
  // The member was begun but its pixels never allocated, which shows that the refusal came before
  // the sizing.
  EXPECT_TRUE(loaded[0].pixels.empty());
  std::remove(path.c_str());
}

}  // namespace
