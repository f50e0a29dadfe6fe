// NumberField: the options screen's editor for one non-negative number, typed digit by digit over
// its decimal text, with a blinking cursor under the digit being edited.
#pragma once

#include <cstdint>

class Display;

class NumberField {
 public:
  // Edits *target (kept non-null by the caller while the field lives), showing at most `digits`
  // digits and accepting values up to `maximum`.
  NumberField(int x, int y, int32_t* target, int digits, int32_t maximum);

  // A key-up: digits overwrite at the cursor, Left/Right move it, Backspace and Delete remove a
  // character; every accepted change is stored in the target at once.
  void Key(uint32_t virtualKey);
  // Writes the target's value in yellow on blue at (x, y) and, every other frame, the cursor.
  void Draw(Display& display);

  const int32_t* Target() const { return target; }
  int X() const { return x; }
  int Y() const { return y; }
  int Cursor() const { return cursor; }
  const char* Text() const { return text; }

 private:
  // The text's decimal value (digits up to the terminator).
  uint64_t Value() const;
  void RemoveAtCursor();
  void RewriteText();

  int32_t x;
  int32_t y;
  int32_t cursor = 0;
  int32_t digits;
  char text[16] = {};
  int32_t blink = 0;
  int32_t* target;
  int32_t maximum;
  int32_t length = 0;
};
