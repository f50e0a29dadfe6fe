// A dialog's list from the keyboard, while it has the focus: the arrows move the selection by a
// row, Page Up and Page Down by the ten rows shown, Home and End to the ends, and typing the start
// of a name selects the next one that begins so. The rows follow the selection.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "platform/events.h"
#include "ui/key_focus.h"
#include "ui/list_state.h"

namespace ui {
// Letters typed within this many frame ticks of each other make one name's start (about a second).
constexpr uint32_t kTypeAheadTicks = 15;

struct TypeAhead {
  std::string typed;
  uint32_t lastTick = 0;
};

// Where the focus ring of the list goes: the rows with their scroll bar and its arrows.
inline bool ListBox(FocusBox& box) {
  box = FocusBox{212, 195, 391, 357};
  return true;
}

// Selects the entry at `index` (held to the list), scrolling the rows just enough to show it.
template <class Entry>
void SelectEntry(ListState<Entry>& v, int32_t index) {
  if (!v.head || v.count <= 0) return;
  if (index >= v.count) index = v.count - 1;
  if (index < 0) index = 0;
  Entry* e = v.head;
  int32_t at = 0;
  for (; at < index && e->next; ++at) e = e->next;
  v.sel = e;
  v.selIndex = at;
  int32_t top = v.topIndex;
  if (at < top) top = at;
  if (at >= top + kListRows) top = at - (kListRows - 1);
  if (top != v.topIndex || !v.top) {
    Entry* t = v.head;
    int32_t i = 0;
    for (; i < top && t->next; ++i) t = t->next;
    v.top = t;
    v.topIndex = i;
  }
}

namespace list_keys {
inline char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

inline bool StartsWith(const char* title, const std::string& typed) {
  for (size_t i = 0; i < typed.size(); ++i)
    if (!title[i] || Lower(title[i]) != typed[i]) return false;
  return true;
}

// The character a key types into the type-ahead, or 0.
inline char Typed(Key k) {
  const int letter = static_cast<int>(k) - static_cast<int>(Key::A);
  if (letter >= 0 && letter < 26) return static_cast<char>('a' + letter);
  const int digit = DigitOf(k);
  return digit >= 0 ? static_cast<char>('0' + digit) : '\0';
}
}  // namespace list_keys

// The next entry whose shown name starts with `typed`, looking from `from` on and around the list;
// -1 when none does.
template <class Entry>
int32_t FindByStart(const ListState<Entry>& v, const std::string& typed, int32_t from) {
  if (v.count <= 0) return -1;
  for (int32_t k = 0; k < v.count; ++k) {
    const int32_t want = (from + k) % v.count;
    const Entry* e = v.head;
    for (int32_t i = 0; i < want && e; ++i) e = e->next;
    if (e && list_keys::StartsWith(e->Title(), typed)) return want;
  }
  return -1;
}

// A key going down while the list has the focus; true when the list used it. `now` is the frame
// tick count, which times the type-ahead.
template <class Entry>
bool ListKey(ListState<Entry>& v, TypeAhead& t, Key k, uint32_t now) {
  switch (k) {
    case Key::Up: SelectEntry(v, v.selIndex - 1); return true;
    case Key::Down: SelectEntry(v, v.selIndex + 1); return true;
    case Key::PageUp: SelectEntry(v, v.selIndex - kListRows); return true;
    case Key::PageDown: SelectEntry(v, v.selIndex + kListRows); return true;
    case Key::Home: SelectEntry(v, 0); return true;
    case Key::End: SelectEntry(v, v.count - 1); return true;
    default: break;
  }
  const char c = list_keys::Typed(k);
  if (!c) return false;
  if (now - t.lastTick > kTypeAheadTicks) t.typed.clear();
  t.lastTick = now;
  t.typed += c;
  // One letter again and again steps through the names that start with it; a longer start is
  // looked for from the selection on, so that it stays while it still fits.
  const bool oneLetter = t.typed.find_first_not_of(c) == std::string::npos;
  const std::string wanted = oneLetter ? std::string(1, c) : t.typed;
  const int32_t found = FindByStart(v, wanted, oneLetter ? v.selIndex + 1 : v.selIndex);
  if (found >= 0) SelectEntry(v, found);
  return true;
}
}  // namespace ui
