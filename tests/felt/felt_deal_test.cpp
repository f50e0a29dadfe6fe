// The deal of a new large table: every piece alone, apart from every other, off the picture's
// place and the tray, on a felt of the picture's aspect and about three times its area.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "felt_fixture.h"

using namespace felt;
using namespace felt_test;

namespace {

// Deals large tables of several sizes and piece counts through MakeTable and checks the resulting
// state against geometric rules. The parameterised test reads the felt, place and tray from the
// table's value, then collects one box per group and looks for overlaps. Two plain tests cover
// refused requests, which must leave the table as it was, and repeatability from a seed.
struct DealCase {
  int w, h, count;
  bool rotate;
};

class Deal : public ::testing::TestWithParam<DealCase> {};

TEST_P(Deal, EveryPieceApartOffThePlaceAndTray) {
  const DealCase c = GetParam();
  FeltTable t;
  Options o;
  o.rotationEnabled = c.rotate;
  ASSERT_TRUE(MakeTable(t, c.w, c.h, c.count, o));
  const State& s = t.Value();
  // Taken from the cut rather than from c.count: the grid has cols * rows pieces, while pieceCount
  // keeps the number asked for.
  const int n = static_cast<int>(t.Cut().pieces.size());
  ASSERT_EQ(t.GroupCount(), n);
  EXPECT_EQ(s.cols * s.rows, n);
  EXPECT_EQ(s.pieceCount, c.count);

  // The felt: the picture's aspect within a pixel or two, at least three times its area, the
  // place centred.
  const double area = static_cast<double>(s.felt.w) * s.felt.h / (static_cast<double>(c.w) * c.h);
  EXPECT_GE(area, 2.99);
  EXPECT_LE(area, 4.5);
  EXPECT_NEAR(static_cast<double>(s.felt.w) / s.felt.h, static_cast<double>(c.w) / c.h, 0.002);
  // Doubling avoids halves. A picture 50 wide on a felt 101 wide sits at x 25, and 2 * 25 + 50 -
  // 101 = -1, within the one pixel allowed.
  EXPECT_LE(std::abs(2 * s.place.x + c.w - s.felt.w), 1);
  EXPECT_LE(std::abs(2 * s.place.y + c.h - s.felt.h), 1);
  ASSERT_EQ(s.trays.size(), 1u);
  const Box tray = s.trays[0].box;
  EXPECT_GT(tray.x, s.place.x + c.w);
  EXPECT_LE(tray.x + tray.w, s.felt.w);

  const Box place{s.place.x, s.place.y, c.w, c.h};
  std::vector<Box> boxes;
  int turned = 0;
  for (int g = 0; g < n; ++g) {
    ASSERT_EQ(s.groups[static_cast<size_t>(g)].pieces.size(), 1u);
    EXPECT_EQ(s.groups[static_cast<size_t>(g)].tray, kNoTray);
    turned += s.groups[static_cast<size_t>(g)].turn != 0;
    const Box b = t.GroupBox(g);
    EXPECT_EQ(b, t.PieceBox(s.groups[static_cast<size_t>(g)].pieces[0]));
    EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= s.felt.w && b.y + b.h <= s.felt.h) << "piece off the felt " << g;
    EXPECT_FALSE(Overlap(b, place)) << "piece over the place " << g;
    EXPECT_FALSE(Overlap(b, tray)) << "piece under the tray " << g;
    boxes.push_back(b);
  }
  if (c.rotate) {
    // The fixture's fixed seed makes the number of turned pieces repeatable.
    EXPECT_GT(turned, n / 2);
  } else {
    EXPECT_EQ(turned, 0);
  }
  // No two boxes overlap: a sweep along x.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.x < b.x; });
  // With boxes sorted by left edge, the inner loop can stop at the first one starting at or past
  // the right edge of box i, since later ones start no further left. After the sort the indices no
  // longer match group numbers.
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size() && boxes[j].x < boxes[i].x + boxes[i].w; ++j)
      ASSERT_FALSE(Overlap(boxes[i], boxes[j])) << "overlapping pieces " << i << " and " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Deal,
                         ::testing::Values(DealCase{2048, 1536, 48, true}, DealCase{2048, 1536, 500, true},
                                           DealCase{2048, 1536, 1000, true}, DealCase{1536, 2048, 48, true},
                                           DealCase{1536, 2048, 500, false}, DealCase{1536, 2048, 1000, true},
                                           DealCase{2560, 1600, 1000, false}));

TEST(Deal, RefusesWhatGivesNoCutAndKeepsTheTable) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48));
  const uint64_t version = t.Version();
  // Too many pieces, no width and too great a width are each refused, and the unchanged version
  // shows that nothing was applied.
  EXPECT_FALSE(MakeTable(t, 1024, 768, 5000));
  EXPECT_FALSE(MakeTable(t, 0, 768, 48));
  EXPECT_FALSE(MakeTable(t, 5000, 768, 48));
  EXPECT_EQ(t.Version(), version);
  EXPECT_EQ(t.GroupCount(), 48);
}

TEST(Deal, SameSeedSameTable) {
  FeltTable a, b;
  // Seed 3 drives both the random generator and the cut, whose seed becomes 3 * 31 + 5 = 98.
  ASSERT_TRUE(MakeTable(a, 2048, 1536, 240, {}, 3));
  ASSERT_TRUE(MakeTable(b, 2048, 1536, 240, {}, 3));
  for (int g = 0; g < a.GroupCount(); ++g) {
    EXPECT_EQ(a.Value().groups[static_cast<size_t>(g)].origin, b.Value().groups[static_cast<size_t>(g)].origin);
    EXPECT_EQ(a.Value().groups[static_cast<size_t>(g)].turn, b.Value().groups[static_cast<size_t>(g)].turn);
  }
}

}  // namespace
