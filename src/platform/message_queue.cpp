// Delivery rules of the message queue; see message_queue.h.
#include "platform/message_queue.h"

void MessageQueue::Post(const Message& m) {
  // Just the newest message is compared, so move, press, move stays three messages and the press
  // keeps its place between the two positions.
  if (m.message == msg::MouseMove && !queue_.empty() && queue_.back().message == msg::MouseMove) {
    queue_.back() = m;
    return;
  }
  queue_.push_back(m);
}

void MessageQueue::PostQuit(int code) {
  quitPending_ = true;
  quitCode_ = code;
}

void MessageQueue::SetTimerDue(uint32_t id) {
  for (int i = 0; i < dueCount_; ++i)
    if (dueTimers_[i] == id) return;
  // With kMaxTimers ids already due, a further id is dropped.
  if (dueCount_ < kMaxTimers) dueTimers_[dueCount_++] = id;
}

void MessageQueue::ClearTimer(uint32_t id) {
  for (int i = 0; i < dueCount_; ++i) {
    if (dueTimers_[i] == id) {
      // Closing the gap keeps the other ticks in the order they fell due, which is the order Take
      // hands them out.
      for (int j = i + 1; j < dueCount_; ++j) dueTimers_[j - 1] = dueTimers_[j];
      --dueCount_;
      return;
    }
  }
}

bool MessageQueue::Pending() const { return !queue_.empty() || quitPending_ || dueCount_ > 0; }

bool MessageQueue::Take(Message& out) {
  if (!queue_.empty()) {
    out = queue_.front();
    queue_.pop_front();
    return true;
  }
  // Quit is a flag rather than a queue entry, so messages posted after PostQuit still come out
  // ahead of it.
  if (quitPending_) {
    quitPending_ = false;
    out = Message{msg::Quit, static_cast<uint32_t>(quitCode_), 0};
    return true;
  }
  if (dueCount_ > 0) {
    out = Message{msg::Timer, dueTimers_[0], 0};
    for (int j = 1; j < dueCount_; ++j) dueTimers_[j - 1] = dueTimers_[j];
    --dueCount_;
    return true;
  }
  return false;
}

void MessageQueue::Clear() {
  queue_.clear();
  quitPending_ = false;
  dueCount_ = 0;
}
