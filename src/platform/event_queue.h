// The queue of input events that both backends feed. It keeps the delivery rules the screens rely
// on: pointer positions are clamped to the table, consecutive pointer moves collapse into one with
// the latest position, a new window size replaces one still waiting, and the frame timer's tick
// is handed out only when nothing else is waiting and is never pending twice.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/events.h"

class EventQueue {
 public:
  // Appends an event; a pointer move right behind another pointer move replaces it, and a Resize
  // drops any Resize still queued.
  void Post(Event e);
  // Marks the frame timer's tick as due; a tick already due is not doubled.
  void SetTickDue() { tickDue_ = true; }
  // Forgets a due tick (the timer was stopped).
  void ClearTick() { tickDue_ = false; }
  // Marks the frame asked for between ticks as due; handed out after a due tick.
  void SetFrameDue() { frameDue_ = true; }

  // True when Take would return something.
  bool Pending() const { return !queue_.empty() || tickDue_ || frameDue_; }
  // Removes the next event: queued ones first, then a due tick, then a due frame. False when nothing is pending.
  bool Take(Event& out);

  size_t QueuedCount() const { return queue_.size(); }
  void Clear();

 private:
  std::deque<Event> queue_;
  bool tickDue_ = false;
  bool frameDue_ = false;
};
