// The list that the new-puzzle and the open dialogs share: ten rows beside a scroll bar, scrolled
// by the two arrows and the wheel; a press on a row or on the bar selects.
#pragma once

#include <cstdint>

#include "ui/button_bar.h"
#include "ui/list_scroll.h"
#include "ui/list_state.h"

namespace ui {
inline bool InListRows(int x, int y) { return x > 215 && x < 364 && y > 202 && y < 342; }
inline bool InListBar(int x, int y) { return x > 377 && x < 388 && y > 212 && y < 339; }

// The scroll arrows as buttons of the dialog's bar: pressed, each moves the rows shown by one,
// the selection staying where it is; each is enabled only while there is somewhere to scroll.
template <class Entry>
Button ScrollUpArrow(Animation* const* image, ListState<Entry>& v) {
  return Button{image, [&v] { ScrollList(v, -1); }, [&v] { return CanScrollUp(v); }, Button::On::Press};
}
template <class Entry>
Button ScrollDownArrow(Animation* const* image, ListState<Entry>& v) {
  return Button{image, [&v] { ScrollList(v, 1); }, [&v] { return CanScrollDown(v); }, Button::On::Press};
}

// A press on the rows or the scroll bar (the arrows, pressed first, let a press through when they
// have nowhere to scroll).
template <class Entry>
void PressList(int x, int y, ListState<Entry>& v) {
  if (InListRows(x, y)) {
    if (!v.top) return;
    const int row = (y - kListRowY) / kListRowStep;
    v.sel = v.top;
    v.selIndex = v.topIndex;
    for (int i = 0; i < row && v.sel->next; ++i) {
      v.sel = v.sel->next;
      ++v.selIndex;
    }
  } else if (InListBar(x, y)) {
    if (!v.head || v.count <= 0) return;
    v.selIndex = (y - kListBarTop) * v.count / 127;
    v.topIndex = v.selIndex - (kListRows - 1);
    if (v.topIndex < 0) v.topIndex = 0;
    v.top = v.head;
    for (int i = 0; i < v.topIndex && v.top->next; ++i) v.top = v.top->next;
    v.sel = v.top;
    for (int i = v.topIndex; i < v.selIndex && v.sel->next; ++i) v.sel = v.sel->next;
  }
}
}  // namespace ui
