// The state of a dialog's list: a chain of entries with the selected one and the first row shown,
// kept the same way for the new-puzzle dialog's pictures and the open dialog's saved puzzles.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/text.h"
#include "res/picture.h"
#include "res/picture_previews.h"
#include "ui/screen_util.h"

namespace ui {
constexpr int kListRows = 10;
constexpr int kListRowX = 227;
constexpr int kListRowY = 202;
constexpr int kListRowStep = 14;
constexpr int kListBarX = 377;
// The width a row's name may take: up to the end of the selected row's bar.
constexpr int kListRowWidth = 132;
constexpr int kListBarTop = 212;
// Where the selected entry's preview is shown.
constexpr Placement kPreviewRect{400, 148, 0, 0, picture_previews::kPreviewWidth, picture_previews::kPreviewHeight};

// Entry has next, previous, Name(), Title() (the name shown) and DrawPreview(const Placement&).
template <class Entry>
struct ListState {
  Entry* head = nullptr;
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

  // Unlinks `e`, the entry at `index`, and hands it back to be destroyed. Every other entry keeps
  // its place: the selection and the first row stay on their entries; when `e` is one of them, that
  // one moves to the entry that takes its row (the one before it when `e` was the last).
  Entry* Remove(Entry* e, int32_t index) {
    auto moveOff = [&](Entry*& at, int32_t& atIndex) {
      if (at == e) {
        at = e->next ? e->next : e->previous;
        if (!e->next && atIndex > 0) --atIndex;
      } else if (index < atIndex) {
        --atIndex;
      }
    };
    moveOff(sel, selIndex);
    moveOff(top, topIndex);
    if (e->previous) e->previous->next = e->next;
    if (e->next) e->next->previous = e->previous;
    if (head == e) head = e->next;
    e->next = e->previous = nullptr;
    --count;
    if (!head) {
      sel = top = nullptr;
      selIndex = topIndex = selRow = 0;
    }
    return e;
  }
};

// A list that owns its entries (made with new): the new-puzzle dialog's pictures and the open
// dialog's saved puzzles. List::Prepare(Entry&) makes what an entry's row and preview need, once,
// and is false when the entry turns out unusable.
template <class Entry>
class EntryList : public ListState<Entry> {
 public:
  EntryList() = default;
  ~EntryList() { Free(); }
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  // Puts `e` at the head: the lists show the last entry found first.
  void PushFront(Entry* e) {
    e->next = this->head;
    e->previous = nullptr;
    if (this->head) this->head->previous = e;
    this->head = e;
    ++this->count;
  }
  // Destroys every entry; the list is then empty and its indices 0. Safe when empty.
  void Free() {
    for (Entry* e = this->head; e;) {
      Entry* next = e->next;
      delete e;
      e = next;
    }
    this->head = this->sel = this->top = nullptr;
    this->selIndex = this->topIndex = this->selRow = 0;
    this->count = 0;
  }
};

// Prepares the entries of the rows about to be drawn and the selected one; an entry that turns
// out unusable leaves the list there and then (ListState::Remove), and the rows close up.
template <class List>
void PrepareShownRows(List& list) {
  for (bool removed = true; removed;) {
    removed = false;
    int row = 0;
    for (auto* e = list.top; e && row < kListRows; e = e->next, ++row) {
      if (list.Prepare(*e)) continue;
      delete list.Remove(e, list.topIndex + row);
      removed = true;
      break;
    }
    if (!removed && list.sel && !list.Prepare(*list.sel)) {
      delete list.Remove(list.sel, list.selIndex);
      removed = true;
    }
  }
}

// The selected row's bar: dark enough under the light name to read on the list's pale paper.
inline void DrawSelectedRowBar(const DrawTarget& to, const PixelLayout& layout, int y) {
  uint16_t colour = 0x6061;  // 5-6-5: a deep red-brown
  ToDisplayLayout(layout, &colour, 1);
  FillRect(to, kListRowX - 13, y - 1, kListRowX + 135, y + kListRowStep - 2, colour);
}

// Light text centred in the empty preview frame.
inline void DrawEmptyListText(Display& display, const char* text, const Placement& previewRect) {
  const TextExtent size = display.Fonts().Measure(text, nullptr);
  display.DrawShadowText(previewRect.x + (previewRect.width - size.width) / 2,
                              previewRect.y + (previewRect.height - size.height) / 2, text, 0xD8ECF4, 0);
}

// Where the scroll thumb stands below the top of the bar. It stands for the rows shown, so the
// wheel and the arrows move it; in a list that fits its rows nothing scrolls, and there it marks
// the selection.
template <class Entry>
int ThumbOffset(const ListState<Entry>& v) {
  constexpr int kTravel = 115;
  if (v.count > kListRows) return v.topIndex * kTravel / (v.count - kListRows);
  return v.count > 1 ? v.selIndex * kTravel / (v.count - 1) : 0;
}

// Up to ten titles (shortened to the row's width) from the first row with the selected one in yellow on a dark bar and its
// preview in `previewRect`, and the scroll thumb (ThumbOffset) when there are two entries or more.
// The shown entries are prepared first; `emptyText`, when given, stands in an empty list.
// The arrows are buttons of the dialog's bar and drawn with it.
template <class List>
void DrawList(Display& display, List& list, Picture* thumb, const Placement& previewRect,
              const char* emptyText = nullptr) {
  PrepareShownRows(list);
  // The selection keeps its preview while the rows are scrolled away from it.
  if (list.sel) list.sel->DrawPreview(display.Target(), previewRect);
  int row = 0;
  for (auto* e = list.top; e && row < kListRows; e = e->next, ++row) {
    const int y = kListRowY + kListRowStep * row;
    const std::string shown = FitText(display.Fonts(), e->Title(), kListRowWidth);
    if (e == list.sel) {
      DrawSelectedRowBar(display.Target(), display.Layout(), y);
      display.DrawShadowText(kListRowX, y, shown.c_str(), 0xFFFF, 0);
      list.selRow = row;
    } else {
      display.DrawShadowText(kListRowX, y, shown.c_str(), 0, 0);
    }
  }
  if (!list.head && emptyText) DrawEmptyListText(display, emptyText, previewRect);
  if (list.count > 1 && thumb) thumb->DrawAt(display.Target(), kListBarX, kListBarTop + ThumbOffset(list));
}
}  // namespace ui
