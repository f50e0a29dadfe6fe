// The delivery rules of the message queue that every screen relies on.
#include <gtest/gtest.h>

#include "platform/message_queue.h"

namespace {
// Posts messages and timer ticks straight into a queue, then empties it with Take to check what
// comes out and in which order. Draining to the end also exposes leftovers that a single Take
// would hide.
std::vector<Message> Drain(MessageQueue& q) {
  std::vector<Message> out;
  Message m;
  while (q.Take(m)) out.push_back(m);
  return out;
}
}  // namespace

TEST(MessageQueue, ConsecutiveMovesCoalesceIntoTheLatest) {
  MessageQueue q;
  q.Post({msg::MouseMove, 0, PackPoint(1, 2)});
  q.Post({msg::MouseMove, 0, PackPoint(3, 4)});
  q.Post({msg::LeftDown, 1, PackPoint(3, 4)});
  // The press in between keeps these moves apart from the first pair, so five posts leave three
  // messages.
  q.Post({msg::MouseMove, 1, PackPoint(5, 6)});
  q.Post({msg::MouseMove, 1, PackPoint(7, 8)});
  auto got = Drain(q);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, msg::MouseMove);
  EXPECT_EQ(got[0].lParam, PackPoint(3, 4));
  EXPECT_EQ(got[1].message, msg::LeftDown);
  EXPECT_EQ(got[2].lParam, PackPoint(7, 8));
}

TEST(MessageQueue, TickOnlyWhenNothingElseWaitsAndNeverTwo) {
  MessageQueue q;
  // Set before either key is posted, yet taken last: a due tick is a flag that yields to queued
  // messages.
  q.SetTimerDue(1);
  q.Post({msg::KeyDown, 65, 0});
  q.SetTimerDue(1);  // already due: not doubled
  q.Post({msg::KeyUp, 65, 0});
  auto got = Drain(q);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, msg::KeyDown);
  EXPECT_EQ(got[1].message, msg::KeyUp);
  EXPECT_EQ(got[2].message, msg::Timer);
  EXPECT_EQ(got[2].wParam, 1u);
  EXPECT_FALSE(q.Pending());
}

TEST(MessageQueue, KilledTimerLosesItsDueTick) {
  MessageQueue q;
  q.SetTimerDue(1);
  q.ClearTimer(1);
  EXPECT_FALSE(q.Pending());
}

TEST(MessageQueue, QuitComesAfterTheQueuedMessagesAndBeforeATick) {
  MessageQueue q;
  q.SetTimerDue(1);
  // Quit is asked for before Close is posted, so its later arrival shows rank and not posting
  // order; its code 3 travels in wParam.
  q.PostQuit(3);
  q.Post({msg::Close, 0, 0});
  auto got = Drain(q);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, msg::Close);
  EXPECT_EQ(got[1].message, msg::Quit);
  EXPECT_EQ(got[1].wParam, 3u);
  EXPECT_EQ(got[2].message, msg::Timer);
}
