// The damage log: whatever is logged after a mark is covered by the boxes read from that mark,
// clipped to the frame, merged where that adds no area, and a mark the log can no longer answer
// for is refused rather than answered short.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/damage.h"

namespace {
struct Box {
  int x0, y0, x1, y1;
};

bool Covered(const FrameChanges& c, int x, int y) {
  for (size_t i = 0; i < c.count; ++i) {
    const PresentRect& r = c.rects[i];
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  }
  return false;
}

// Every pixel of every box (clipped to the frame) lies in the changes; the changes stay inside
// the frame and cover no more than `maxArea`.
void ExpectCovers(const FrameChanges& c, const std::vector<Box>& boxes, long maxArea) {
  long area = 0;
  for (size_t i = 0; i < c.count; ++i) {
    const PresentRect& r = c.rects[i];
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= kScreenWidth && r.y + r.h <= kScreenHeight)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
    area += long{r.w} * r.h;
  }
  EXPECT_LE(area, maxArea);
  for (const Box& b : boxes)
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, kScreenHeight); ++y)
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, kScreenWidth); ++x)
        ASSERT_TRUE(Covered(c, x, y)) << x << "," << y;
}

TEST(DamageLog, BoxesSinceAMarkCoverWhatWasDrawnInFewBoxes) {
  struct Case {
    const char* name;
    std::vector<Box> boxes;
    size_t maxBoxes;
    long maxArea;
  } cases[] = {
      {"nothing", {}, 0, 0},
      {"empty and inverted boxes", {{10, 10, 10, 50}, {30, 30, 20, 40}}, 0, 0},
      {"clipped at every edge", {{-20, -5, 10, 8}, {790, 590, 900, 700}}, 2, 10 * 8 + 10 * 10},
      {"wholly off the frame", {{-50, 0, -1, 10}, {800, 0, 900, 10}, {0, 600, 10, 700}}, 0, 0},
      {"a box inside another", {{100, 100, 300, 300}, {150, 150, 200, 200}}, 1, 200 * 200},
      {"a box around another", {{150, 150, 200, 200}, {100, 100, 300, 300}}, 1, 200 * 200},
      // The members of a group overlap at their tabs: one box, no larger than their bounds.
      {"a row of overlapping pieces", {{100, 100, 160, 160}, {150, 100, 210, 160}, {200, 100, 260, 160}}, 1, 160 * 60},
      {"a piece and its shadow", {{100, 100, 160, 160}, {104, 106, 164, 166}}, 1, 64 * 66},
      {"two far corners stay apart", {{0, 0, 10, 10}, {790, 590, 800, 600}}, 2, 200},
      {"a rubber band's four lines", {{50, 50, 451, 51}, {50, 300, 451, 301}, {50, 50, 51, 301}, {450, 50, 451, 301}}, 4,
       2 * 401 + 2 * 251},
      {"the whole frame", {{0, 0, 800, 600}, {5, 5, 20, 20}}, 1, 800 * 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageLog log;
    log.Add(0, 0, 800, 600);  // before the mark: not read back
    const DamageLog::Mark mark = log.Now();
    for (const Box& b : c.boxes) log.Add(b.x0, b.y0, b.x1, b.y1);
    FrameChanges changes;
    ASSERT_TRUE(log.Since(mark, changes));
    EXPECT_LE(changes.count, c.maxBoxes);
    ExpectCovers(changes, c.boxes, c.maxArea);
  }
}

TEST(DamageLog, ManyScatteredBoxesAreMergedDownAndStillCovered) {
  DamageLog log;
  const DamageLog::Mark mark = log.Now();
  std::vector<Box> boxes;
  for (int i = 0; i < 60; ++i) boxes.push_back({(i * 97) % 760, (i * 61) % 560, (i * 97) % 760 + 12, (i * 61) % 560 + 9});
  for (const Box& b : boxes) log.Add(b.x0, b.y0, b.x1, b.y1);
  FrameChanges changes;
  ASSERT_TRUE(log.Since(mark, changes));
  EXPECT_LE(changes.count, DamageLog::kMaxOpen);
  ExpectCovers(changes, boxes, 800L * 600);
}

TEST(DamageLog, EachMarkReadsItsOwnSpanAndOldOrForgottenMarksAreRefused) {
  DamageLog log;
  FrameChanges changes;
  const DamageLog::Mark first = log.Now();
  log.Add(100, 100, 200, 200);
  const DamageLog::Mark second = log.Now();
  // Overlaps the box before `second`: it must not be merged into it, or `second` would miss it.
  log.Add(150, 150, 250, 250);
  ASSERT_TRUE(log.Since(second, changes));
  ExpectCovers(changes, {{150, 150, 250, 250}}, 100 * 100);
  ASSERT_TRUE(log.Since(first, changes));
  ExpectCovers(changes, {{100, 100, 200, 200}, {150, 150, 250, 250}}, 2 * 100 * 100);
  ASSERT_TRUE(log.Since(log.Now(), changes));
  EXPECT_EQ(changes.count, 0u);

  // A mark taken just before Forget is refused as well as the older ones; a new mark is known.
  const DamageLog::Mark beforeForget = log.Now();
  log.Forget();
  EXPECT_FALSE(log.Since(first, changes));
  EXPECT_FALSE(log.Since(beforeForget, changes));
  EXPECT_FALSE(log.Since(0, changes));
  const DamageLog::Mark afterForget = log.Now();
  log.Add(0, 0, 5, 5);
  ASSERT_TRUE(log.Since(afterForget, changes));
  ExpectCovers(changes, {{0, 0, 5, 5}}, 25);

  // Far more frames than the log keeps: the old mark is refused, a recent one still answers.
  DamageLog::Mark recent = 0;
  for (size_t frame = 0; frame < 2 * DamageLog::kCapacity; ++frame) {
    recent = log.Now();
    log.Add(static_cast<int>(frame % 700), 10, static_cast<int>(frame % 700) + 20, 30);
  }
  EXPECT_FALSE(log.Since(afterForget, changes));
  ASSERT_TRUE(log.Since(recent, changes));
  const int x = static_cast<int>((2 * DamageLog::kCapacity - 1) % 700);
  ExpectCovers(changes, {{x, 10, x + 20, 30}}, 20 * 20);
}
}  // namespace
