// The queue of posted and input messages that both backends feed. It keeps the delivery rules the
// screens rely on: consecutive mouse moves collapse into one carrying the latest position, a timer
// tick is handed out only when nothing else is waiting, and a timer never has two ticks pending.
#pragma once

#include <cstdint>
#include <cstddef>
#include <deque>

#include "platform/messages.h"

class MessageQueue {
 public:
  // Appends a message; a mouse move right behind another mouse move replaces its position.
  void Post(const Message& m);
  // Asks the loop to end with the given code once the queued messages have been taken.
  void PostQuit(int code);
  // Marks one tick of timer `id` as due; a tick already due is not doubled.
  void SetTimerDue(uint32_t id);
  // Forgets a due tick (the timer was killed).
  void ClearTimer(uint32_t id);

  // True when Take would return something.
  bool Pending() const;
  // Removes the next message: queued messages first, then the quit request, then a due tick.
  // A quit request comes back as msg::Quit with the code in wParam. False when nothing is pending.
  bool Take(Message& out);

  size_t QueuedCount() const { return queue_.size(); }
  void Clear();

 private:
  static constexpr int kMaxTimers = 4;
  std::deque<Message> queue_;
  bool quitPending_ = false;
  int quitCode_ = 0;
  uint32_t dueTimers_[kMaxTimers] = {};
  int dueCount_ = 0;
};
