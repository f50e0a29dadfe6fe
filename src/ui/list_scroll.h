// Scrolling a dialog's list without moving its selection: the scroll arrows move the rows shown by
// one, the wheel by three a notch, and the thumb follows the rows.
#pragma once

#include "platform/messages.h"
#include "ui/list_state.h"

namespace ui {
constexpr int kWheelRows = 3;

template <class Entry>
bool CanScrollUp(const ListState<Entry>& v) {
  return v.top && v.top->previous && v.topIndex > 0;
}

template <class Entry>
bool CanScrollDown(const ListState<Entry>& v) {
  return v.top && v.topIndex + kListRows < v.count;
}

// Moves the first row shown by `rows` (negative toward the head of the list), never above the head
// and never so far that the last rows would stand empty.
template <class Entry>
void ScrollList(ListState<Entry>& v, int rows) {
  for (; rows < 0 && CanScrollUp(v); ++rows) {
    v.top = v.top->previous;
    --v.topIndex;
  }
  for (; rows > 0 && CanScrollDown(v) && v.top->next; --rows) {
    v.top = v.top->next;
    ++v.topIndex;
  }
}

// The rows a wheel turn scrolls: a turn away from the player shows earlier entries.
inline int WheelRows(int notches) { return -notches * kWheelRows; }
}  // namespace ui
