// Message ids and key codes. The screens compare against these exact values, so they keep the
// numbers of the window system the game was written for; the names are our own.
#pragma once

#include <cstdint>

namespace msg {
constexpr uint32_t Destroy = 2;
constexpr uint32_t SetFocus = 7;
constexpr uint32_t KillFocus = 8;
constexpr uint32_t Close = 16;
constexpr uint32_t EraseBackground = 20;
constexpr uint32_t SetCursor = 32;
constexpr uint32_t KeyDown = 256;
constexpr uint32_t KeyUp = 257;
constexpr uint32_t Char = 258;
constexpr uint32_t SysKeyDown = 260;
constexpr uint32_t SysKeyUp = 261;
constexpr uint32_t Timer = 275;
constexpr uint32_t MouseMove = 512;
constexpr uint32_t LeftDown = 513;
constexpr uint32_t LeftUp = 514;
constexpr uint32_t RightDown = 516;
constexpr uint32_t RightUp = 517;
// The wheel: the high 16 bits of wParam hold the signed turn, kWheelNotch per notch, positive
// away from the player; lParam the pointer's position.
constexpr uint32_t MouseWheel = 522;
constexpr uint32_t User = 1024;
constexpr uint32_t Quit = 18;  // never dispatched: GetMessage reports it by returning false
}  // namespace msg

// Virtual-key codes. Letters are their capital ASCII code ('A' = 65), digits '0'..'9' likewise.
namespace key {
constexpr uint32_t Backspace = 8;
constexpr uint32_t Tab = 9;
constexpr uint32_t Return = 13;
constexpr uint32_t Shift = 16;
constexpr uint32_t Control = 17;
constexpr uint32_t Alt = 18;
constexpr uint32_t Escape = 27;
constexpr uint32_t Space = 32;
constexpr uint32_t PageUp = 33;
constexpr uint32_t PageDown = 34;
constexpr uint32_t End = 35;
constexpr uint32_t Home = 36;
constexpr uint32_t Left = 37;
constexpr uint32_t Up = 38;
constexpr uint32_t Right = 39;
constexpr uint32_t Down = 40;
constexpr uint32_t Insert = 45;
constexpr uint32_t Delete = 46;
constexpr uint32_t F1 = 112;  // F1..F12 are 112..123
constexpr uint32_t F10 = 121;
constexpr uint32_t F12 = 123;
}  // namespace key

constexpr int kWheelNotch = 120;
// The signed wheel turn of a MouseWheel message's wParam, in notches (fractions round to zero).
inline int WheelNotches(uint32_t wParam) { return static_cast<int16_t>(wParam >> 16) / kWheelNotch; }
// The wParam of a turn of `notches` (clamped to what 16 bits hold) with the buttons held.
inline uint32_t WheelParam(int notches, uint32_t buttons) {
  int turn = (notches < -273 ? -273 : notches > 273 ? 273 : notches) * kWheelNotch;
  return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(turn))) << 16 | (buttons & 0xFFFF);
}

struct Message {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

// A message as a screen receives it, with the pointer position it refers to: that of the last
// mouse move taken from the queue, where button messages are hit-tested too.
struct ScreenInput {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// Pointer positions travel in lParam: x in the low 16 bits, y in the high 16 bits.
constexpr int32_t PackPoint(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}
