// The state of a dialog's list: a chain of entries with the selected one and the first row shown,
// kept the same way for the new-puzzle dialog's pictures and the open dialog's saved puzzles.
#pragma once

#include <cstdint>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "res/picture.h"

namespace ui {
constexpr int kListRows = 10;
constexpr int kListRowX = 227;
constexpr int kListRowY = 202;
constexpr int kListRowStep = 14;
constexpr int kListBarX = 377;
constexpr int kListBarTop = 212;

// Entry has next, previous, Name() and DrawPreview(const Placement&).
template <class Entry>
struct ListState {
  Entry* head = nullptr;  // owned by the dialog's Build/Free functions
  Entry* sel = nullptr;
  Entry* top = nullptr;  // the first row shown
  int32_t selIndex = 0;
  int32_t topIndex = 0;
  int32_t selRow = 0;  // the row the selection was last drawn in
  int32_t count = 0;

  // Selection and first row at the head, the indices 0.
  void Rewind() {
    sel = top = head;
    selIndex = topIndex = selRow = 0;
  }
};

// The scroll arrows, up to ten names from the first row with the selected one in white and its
// preview in `previewRect`, and the scroll thumb when there are two entries or more.
template <class Entry>
void DrawList(ListState<Entry>& list, Picture* up, Picture* down, Picture* thumb, const Placement& previewRect) {
  if (up) up->Draw();
  if (down) down->Draw();
  Display& display = TheDisplay();
  int row = 0;
  for (Entry* e = list.top; e && row < kListRows; e = e->next, ++row) {
    const int y = kListRowY + kListRowStep * row;
    if (e == list.sel) {
      e->DrawPreview(previewRect);
      display.DrawShadowText(kListRowX, y, e->Name(), 0xFFFF, 0);
      list.selRow = row;
    } else {
      display.DrawShadowText(kListRowX, y, e->Name(), 0, 0);
    }
  }
  if (list.count > 1 && thumb) thumb->DrawAt(kListBarX, kListBarTop + list.selIndex * 115 / (list.count - 1));
}
}  // namespace ui
