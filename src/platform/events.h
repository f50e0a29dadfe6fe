// Input as the game receives it: typed events with plain table coordinates and the game's own key
// codes. Both backends make them; the event queue keeps the delivery rules the screens rely on.
#pragma once

#include <cstdint>

// The frame timer's period: a tick about 15 times a second, each one a frame.
constexpr int kFramePeriodMs = 66;

// The keys the game knows. Letters and digits are contiguous, so that a letter or a digit can be
// named by its offset.
enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Backspace, Tab, Return, Escape, Space, PageUp, PageDown, End, Home, Left, Up, Right, Down, Insert, Delete,
  Shift, Control, Alt,
};

// The letter key of 'A'..'Z' (either case), else Key::None.
constexpr Key LetterKey(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? static_cast<Key>(static_cast<int>(Key::A) + (c - 'A')) : Key::None;
}
// The digit key of 0..9, else Key::None.
constexpr Key DigitKey(int digit) {
  return digit >= 0 && digit <= 9 ? static_cast<Key>(static_cast<int>(Key::Digit0) + digit) : Key::None;
}
// The function key F1..F12, else Key::None.
constexpr Key FunctionKey(int n) {
  return n >= 1 && n <= 12 ? static_cast<Key>(static_cast<int>(Key::F1) + n - 1) : Key::None;
}
// 0..9 for a digit key, -1 for any other.
constexpr int DigitOf(Key k) {
  const int d = static_cast<int>(k) - static_cast<int>(Key::Digit0);
  return d >= 0 && d <= 9 ? d : -1;
}

enum class MouseButton : uint8_t { Left, Right };

enum class EventType : uint8_t {
  PointerMove,  // x, y
  ButtonDown,   // button, x, y
  ButtonUp,     // button, x, y
  Wheel,        // notches, x, y
  KeyDown,      // key (also when the key repeats)
  KeyUp,        // key
  Tick,         // the frame timer
  FocusGained,
  FocusLost,
  Close,        // the window manager's close button
  Frame,        // the display can take the frame asked for between ticks (Backend::RequestFrame)
  Resize,       // w, h: the window's new size in pixels
};

struct Event {
  EventType type = EventType::Tick;
  // Pointer events: where, in table pixels (0..799, 0..599).
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::Left;
  int notches = 0;  // the wheel's turn, positive away from the player
  Key key = Key::None;
  bool shift = false;  // key events: a Shift key was held (Shift+Tab steps the focus back)
  // Pointer events: where, in window pixels. The factories below take the window for the table
  // at 1:1 (wx = x, wy = y); a backend whose window is another size sets them with InWindow.
  int wx = 0;
  int wy = 0;
  // Resize: the window's size in pixels.
  int w = 0;
  int h = 0;

  static constexpr Event Of(EventType type) { return Event{type}; }
  static constexpr Event Move(int x, int y) { return Event{EventType::PointerMove, x, y}.InWindow(x, y); }
  static constexpr Event Down(MouseButton b, int x, int y) {
    return Event{EventType::ButtonDown, x, y, b}.InWindow(x, y);
  }
  static constexpr Event Up(MouseButton b, int x, int y) { return Event{EventType::ButtonUp, x, y, b}.InWindow(x, y); }
  static constexpr Event Turn(int notches, int x, int y) {
    return Event{EventType::Wheel, x, y, MouseButton::Left, notches}.InWindow(x, y);
  }
  static constexpr Event Resized(int w, int h) {
    Event e{EventType::Resize};
    e.w = w;
    e.h = h;
    return e;
  }
  // The same event with the pointer at window pixel (wx, wy).
  constexpr Event InWindow(int windowX, int windowY) const {
    Event e = *this;
    e.wx = windowX;
    e.wy = windowY;
    return e;
  }
  static constexpr Event Pressed(Key k, bool shift = false) {
    return Event{EventType::KeyDown, 0, 0, MouseButton::Left, 0, k, shift};
  }
  static constexpr Event Released(Key k, bool shift = false) {
    return Event{EventType::KeyUp, 0, 0, MouseButton::Left, 0, k, shift};
  }

  bool IsPointer() const {
    return type == EventType::PointerMove || type == EventType::ButtonDown || type == EventType::ButtonUp ||
           type == EventType::Wheel;
  }
  bool IsButtonDown(MouseButton b) const { return type == EventType::ButtonDown && button == b; }
  bool IsButtonUp(MouseButton b) const { return type == EventType::ButtonUp && button == b; }
  bool IsKeyUp(Key k) const { return type == EventType::KeyUp && key == k; }
  bool operator==(const Event&) const = default;
};

// An event as a screen receives it, with the pointer as the game last saw it move: buttons and
// the wheel are hit-tested there too.
struct ScreenInput {
  Event event;
  int32_t x = 0;
  int32_t y = 0;
  // A tick: the clock time it stands for, which is more than a period after the game slept.
  uint32_t elapsedMs = kFramePeriodMs;
};
