// The delivery rules of the event queue that every screen relies on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/event_queue.h"

namespace {
std::vector<Event> Drain(EventQueue& q) {
  std::vector<Event> out;
  Event e;
  while (q.Take(e)) out.push_back(e);
  return out;
}
}  // namespace

TEST(EventQueue, ConsecutiveMovesCoalesceIntoTheLatest) {
  EventQueue q;
  q.Post(Event::Move(1, 2));
  q.Post(Event::Move(3, 4));
  q.Post(Event::Down(MouseButton::Left, 3, 4));
  q.Post(Event::Move(5, 6));
  q.Post(Event::Move(7, 8));
  q.Post(Event::Pressed(Key::A));
  q.Post(Event::Move(9, 10));
  const std::vector<Event> expected = {Event::Move(3, 4), Event::Down(MouseButton::Left, 3, 4), Event::Move(7, 8),
                                       Event::Pressed(Key::A), Event::Move(9, 10)};
  EXPECT_EQ(Drain(q), expected);
}

TEST(EventQueue, PointerPositionsAreClampedToTheTable) {
  EventQueue q;
  q.Post(Event::Move(-5, 900));
  q.Post(Event::Up(MouseButton::Right, 800, -1));
  q.Post(Event::Turn(-3, 5000, 599).InWindow(3000, 2000));
  q.Post(Event::Released(Key::Escape));  // not a pointer event: nothing to clamp
  // Window pixels are the backend's to keep in its window: a large one goes past the table.
  const std::vector<Event> expected = {Event::Move(0, 599).InWindow(-5, 900),
                                       Event::Up(MouseButton::Right, 799, 0).InWindow(800, -1),
                                       Event::Turn(-3, 799, 599).InWindow(3000, 2000), Event::Released(Key::Escape)};
  EXPECT_EQ(Drain(q), expected);
}

TEST(EventQueue, OnlyTheLatestResizeWaitsAndItComesAfterWhatWasBeforeIt) {
  EventQueue q;
  q.Post(Event::Resized(1024, 768));
  q.Post(Event::Pressed(Key::A));
  q.Post(Event::Resized(1280, 720));
  q.Post(Event::Move(1, 2));
  q.Post(Event::Resized(1920, 1080));
  q.SetTickDue();
  const std::vector<Event> expected = {Event::Pressed(Key::A), Event::Move(1, 2), Event::Resized(1920, 1080),
                                       Event::Of(EventType::Tick)};
  EXPECT_EQ(Drain(q), expected);
  q.Post(Event::Resized(640, 480));  // one already taken does not hold back the next
  EXPECT_EQ(Drain(q), std::vector<Event>{Event::Resized(640, 480)});
}

TEST(EventQueue, TickOnlyWhenNothingElseWaitsAndNeverTwo) {
  EventQueue q;
  q.SetTickDue();
  q.Post(Event::Pressed(Key::A));
  q.SetTickDue();  // already due: not doubled
  q.Post(Event::Released(Key::A));
  const std::vector<Event> expected = {Event::Pressed(Key::A), Event::Released(Key::A), Event::Of(EventType::Tick)};
  EXPECT_EQ(Drain(q), expected);
  EXPECT_FALSE(q.Pending());

  q.SetTickDue();
  q.ClearTick();  // the timer stopped: its due tick goes with it
  EXPECT_FALSE(q.Pending());
}

TEST(Keys, LettersDigitsAndFunctionKeysByNumber) {
  EXPECT_EQ(LetterKey('a'), Key::A);
  EXPECT_EQ(LetterKey('Z'), Key::Z);
  EXPECT_EQ(LetterKey('1'), Key::None);
  EXPECT_EQ(DigitKey(7), Key::Digit7);
  EXPECT_EQ(DigitKey(10), Key::None);
  EXPECT_EQ(FunctionKey(12), Key::F12);
  EXPECT_EQ(FunctionKey(0), Key::None);
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(DigitOf(DigitKey(d)), d);
  EXPECT_EQ(DigitOf(Key::Z), -1);
  EXPECT_EQ(DigitOf(Key::F1), -1);
}
