// Delivery rules of the event queue; see event_queue.h.
#include "platform/event_queue.h"

#include <algorithm>

#include "platform/platform.h"

void EventQueue::Post(Event e) {
  if (e.IsPointer()) {
    e.x = std::clamp(e.x, 0, kScreenWidth - 1);
    e.y = std::clamp(e.y, 0, kScreenHeight - 1);
  }
  if (e.type == EventType::PointerMove && !queue_.empty() && queue_.back().type == EventType::PointerMove) {
    queue_.back() = e;
    return;
  }
  // Only the latest size matters; it goes behind whatever came before it.
  if (e.type == EventType::Resize)
    std::erase_if(queue_, [](const Event& q) { return q.type == EventType::Resize; });
  queue_.push_back(e);
}

bool EventQueue::Take(Event& out) {
  if (!queue_.empty()) {
    out = queue_.front();
    queue_.pop_front();
    return true;
  }
  if (tickDue_) {
    tickDue_ = false;
    out = Event::Of(EventType::Tick);
    return true;
  }
  if (frameDue_) {
    frameDue_ = false;
    out = Event::Of(EventType::Frame);
    return true;
  }
  return false;
}

void EventQueue::Clear() {
  queue_.clear();
  tickDue_ = false;
  frameDue_ = false;
}
