// The notice over the screen: drawn into each presented frame for its number of frames, then gone,
// and never drawn outside its slip.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/text.h"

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
  Notice notice;
  FontCache fonts;
  const PixelLayout layout;
  const std::vector<uint16_t> blank(kScreenWidth * kScreenHeight, 0x1234);
  EXPECT_EQ(notice.Over(blank.data(), layout, fonts), blank.data());  // nothing to show: the frame itself

  notice.Show("Saved: Sunset", 3);
  ASSERT_STREQ(notice.Current(), "Saved: Sunset");
  for (int i = 0; i < 3; ++i) {
    const uint16_t* shown = notice.Over(blank.data(), layout, fonts);
    ASSERT_NE(shown, blank.data());
    std::vector<uint16_t> frame(shown, shown + blank.size());
    int top = -1;
    EXPECT_GT(Changed(frame, blank, &top), 1000) << "frame " << i;
    EXPECT_GT(top, kScreenHeight / 2);  // low on the screen, clear of the title and the menu knob
  }
  EXPECT_EQ(notice.Current(), nullptr);
  EXPECT_EQ(notice.Over(blank.data(), layout, fonts), blank.data());
  EXPECT_EQ(blank, std::vector<uint16_t>(blank.size(), 0x1234));  // the source is never drawn on
}

TEST(Notice, ANewNoticeReplacesTheOldAndLongTextStaysOnTheScreen) {
  Notice notice;
  FontCache fonts;
  notice.Show("first");
  notice.Show(std::string(300, 'W'));
  ASSERT_NE(notice.Current(), nullptr);
  EXPECT_LT(std::string(notice.Current()).size(), 100u);
  std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0);
  notice.Over(frame.data(), PixelLayout{}, fonts);  // a sanitizer run shows any write outside the frame
  notice.Show("");
  EXPECT_EQ(notice.Current(), nullptr);
}
