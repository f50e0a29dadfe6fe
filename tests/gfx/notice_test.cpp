// The notice over the screen: drawn into each presented frame for its number of frames, then gone,
// and never drawn outside its slip.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/notice.h"
#include "platform/platform.h"

namespace {
int Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int* top = nullptr) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      if (top && n == 0) *top = static_cast<int>(i / kScreenWidth);
      ++n;
    }
  return n;
}
}  // namespace

TEST(Notice, ShowsForItsFramesOverTheBottomOfTheScreenThenGoes) {
  ClearNotice();
  const std::vector<uint16_t> blank(kScreenWidth * kScreenHeight, 0x1234);
  EXPECT_EQ(WithNotice(blank.data()), blank.data());  // nothing to show: the frame itself

  ShowNotice("Saved: Sunset", 3);
  ASSERT_STREQ(CurrentNotice(), "Saved: Sunset");
  for (int i = 0; i < 3; ++i) {
    const uint16_t* shown = WithNotice(blank.data());
    ASSERT_NE(shown, blank.data());
    std::vector<uint16_t> frame(shown, shown + blank.size());
    int top = -1;
    EXPECT_GT(Changed(frame, blank, &top), 1000) << "frame " << i;
    EXPECT_GT(top, kScreenHeight / 2);  // low on the screen, clear of the title and the menu knob
  }
  EXPECT_EQ(CurrentNotice(), nullptr);
  EXPECT_EQ(WithNotice(blank.data()), blank.data());
  EXPECT_EQ(blank, std::vector<uint16_t>(blank.size(), 0x1234));  // the source is never drawn on
}

TEST(Notice, ANewNoticeReplacesTheOldAndLongTextStaysOnTheScreen) {
  ShowNotice("first");
  ShowNotice(std::string(300, 'W'));
  ASSERT_NE(CurrentNotice(), nullptr);
  EXPECT_LT(std::string(CurrentNotice()).size(), 100u);
  std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0);
  WithNotice(frame.data());  // a sanitizer run shows any write outside the frame
  ShowNotice("");
  EXPECT_EQ(CurrentNotice(), nullptr);
}
