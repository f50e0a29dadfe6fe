// The list that the new-puzzle and the open dialogs share: ten rows beside a scroll bar, scrolled
// by the two arrows and the wheel; a press on a row or on the bar selects.
#pragma once

#include <cstdint>

#include "ui/list_scroll.h"
#include "ui/list_state.h"
#include "ui/screen_util.h"

namespace ui {
inline bool InListRows(int x, int y) { return x > 215 && x < 364 && y > 202 && y < 342; }
inline bool InListBar(int x, int y) { return x > 377 && x < 388 && y > 212 && y < 339; }

// The arrows light up under the pointer only while there is somewhere to scroll.
template <class Entry>
void HighlightListArrows(const ScreenInput& in, ListState<Entry>& v, Animation* up, Animation* down) {
  Highlight(up, Over(up, in) && CanScrollUp(v));
  Highlight(down, Over(down, in) && CanScrollDown(v));
}

// The press on the list at the event's pointer position: the up arrow, the down arrow, a row, or the
// scroll bar; the first that applies acts alone. An arrow with nowhere to scroll lets the press
// through.
template <class Entry>
void PressList(const ScreenInput& in, ListState<Entry>& v, Picture* up, Picture* down) {
  // The arrows scroll the rows; the selection stays where it is.
  if (Over(up, in) && CanScrollUp(v)) {
    ScrollList(v, -1);
  } else if (Over(down, in) && CanScrollDown(v)) {
    ScrollList(v, 1);
  } else if (InListRows(in.x, in.y)) {
    if (!v.top) return;
    const int row = (in.y - kListRowY) / kListRowStep;
    v.sel = v.top;
    v.selIndex = v.topIndex;
    for (int i = 0; i < row && v.sel->next; ++i) {
      v.sel = v.sel->next;
      ++v.selIndex;
    }
  } else if (InListBar(in.x, in.y)) {
    if (!v.head || v.count <= 0) return;
    v.selIndex = (in.y - kListBarTop) * v.count / 127;
    v.topIndex = v.selIndex - (kListRows - 1);
    if (v.topIndex < 0) v.topIndex = 0;
    v.top = v.head;
    for (int i = 0; i < v.topIndex && v.top->next; ++i) v.top = v.top->next;
    v.sel = v.top;
    for (int i = v.topIndex; i < v.selIndex && v.sel->next; ++i) v.sel = v.sel->next;
  }
}
}  // namespace ui
