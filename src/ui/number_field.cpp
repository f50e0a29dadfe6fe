// The number field's keys and drawing.
#include "ui/number_field.h"

#include <cstdio>
#include <cstring>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/events.h"

namespace {
constexpr int kDigitWidth = 10;
constexpr int kRaise = 2;  // a field opens 2 pixels below where the options write its number
}

NumberField::NumberField(int x_, int y_, int32_t* target_, int digits_, int32_t maximum_)
    : x(x_), y(y_), digits(digits_ < 1 ? 1 : digits_ > 15 ? 15 : digits_), target(target_), maximum(maximum_) {
  // A key may come before the first frame draws the field.
  RewriteText();
}

void NumberField::RewriteText() {
  std::snprintf(text, sizeof text, "%u", target ? static_cast<uint32_t>(*target) : 0u);
  length = static_cast<int32_t>(std::strlen(text));
}

uint64_t NumberField::Value() const {
  uint64_t value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
  return value;
}

void NumberField::RemoveAtCursor() {
  const int len = static_cast<int>(std::strlen(text));
  if (len == 0) return;
  // With the cursor at or past the end, the last character goes.
  const int at = cursor < len ? cursor : len - 1;
  std::memmove(text + at, text + at + 1, static_cast<size_t>(len - at));
}

void NumberField::Key(::Key k) {
  if (!target) return;
  if (const int digit = DigitOf(k); digit >= 0) {
    // The cursor never passes digits - 1 (at most 14), so the write stays inside the text.
    const int len = static_cast<int>(std::strlen(text));
    text[cursor] = static_cast<char>('0' + digit);
    if (cursor >= len) text[cursor + 1] = '\0';
    const uint64_t value = Value();
    if (value <= static_cast<uint64_t>(maximum < 0 ? 0 : maximum)) *target = static_cast<int32_t>(value);
    if (cursor < digits - 1) ++cursor;
    return;
  }
  switch (k) {
    case ::Key::Left:
      if (cursor > 0) --cursor;
      break;
    case ::Key::Right:
      if (cursor < digits - 1) ++cursor;
      break;
    case ::Key::Backspace:
      if (cursor > 0) {
        RemoveAtCursor();
        --cursor;
        *target = static_cast<int32_t>(Value());
      }
      break;
    case ::Key::Delete:
      RemoveAtCursor();
      *target = static_cast<int32_t>(Value());
      break;
    default:
      break;
  }
}

void NumberField::Draw(Display& d) {
  RewriteText();
  // In the options' own look: black with its shadow, level with the numbers beside it.
  d.SetTextBackMode(1);
  d.DrawShadowText(x, y - kRaise, text, 0, 0);
  d.SetTextColour(0);
  blink = (blink + 1) & 0x7FFFFFFF;
  if (blink & 1) {
    const int left = x + kDigitWidth * cursor;
    HLine(d.Target(), left, y + 14, left + kDigitWidth, MakeColour(d.Layout(), 255, 255, 0));
    HLine(d.Target(), left, y + 15, left + kDigitWidth, 0);
  }
}
