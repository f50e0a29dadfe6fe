// The list that the new-puzzle and the open dialogs share: ten rows beside a scroll bar, moved by
// the two arrows, a press on a row or a press on the bar.
#pragma once

#include <cstdint>

#include "ui/list_state.h"
#include "ui/screen_util.h"

namespace ui {
inline bool InListRows(int x, int y) { return x > 215 && x < 364 && y > 202 && y < 342; }
inline bool InListBar(int x, int y) { return x > 377 && x < 388 && y > 212 && y < 339; }

// The arrows light up under the pointer only while there is somewhere to go.
template <class Entry>
void HighlightListArrows(const ScreenInput& in, ListState<Entry>& v, Animation* up, Animation* down) {
  Highlight(up, Over(up, in) && v.sel && v.sel->previous);
  Highlight(down, Over(down, in) && v.sel && v.sel->next);
}

// The press on the list at the message's pointer position: the up arrow, the down arrow, a row, or the
// scroll bar; the first that applies acts alone.
template <class Entry>
void PressList(const ScreenInput& in, ListState<Entry>& v, Picture* up, Picture* down) {
  Entry* sel = v.sel;
  if (Over(up, in) && sel && sel->previous) {
    --v.selIndex;
    // The row is the one drawn last; the first row never moves above the head.
    if (v.selRow == 0 && v.topIndex > 0 && v.top && v.top->previous) {
      --v.topIndex;
      v.top = v.top->previous;
    }
    v.sel = sel->previous;
  } else if (Over(down, in) && sel && sel->next) {
    v.sel = sel->next;
    ++v.selIndex;
    // Two presses between frames see a stale row; the first row never runs past the end.
    if (v.selRow == kListRows - 1 && v.top && v.top->next) {
      ++v.topIndex;
      v.top = v.top->next;
    }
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
