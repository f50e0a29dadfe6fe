// The driver's script: one command a line, read whole before the game starts so that a bad line
// is reported with its number and nothing runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"

struct ScriptCommand {
  enum Kind { Move, Down, Up, RDown, RUp, Key, KeyDown, KeyUp, Tick, Shot, State, Puzzle, Close, Focus, Wheel, Kill, Size };
  Kind kind;
  int line = 0;
  int a = 0, b = 0;                  // coordinates, tick count, focus flag, a large puzzle's count, window size
  ::Key key = ::Key::None;           // a key command's key (None: a code the game has no key for)
  int wheel = 0;                     // notches of a wheel turn
  std::vector<std::string> words;    // file name, or puzzle name, pack and cut (or count and "large")
};

// Parses the script text. False with `error` set to "line N: ..." on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// A key by virtual-key code ("27", 1 to 254) or name ("esc", "f12", "a", "left"); false when it
// is neither. A code the game has no key for gives Key::None.
bool KeyOf(const std::string& name, Key& out);
// The game's key for a virtual-key code, the numbers scripts have always used for keys
// (letters and digits their capital ASCII codes, F1 112, Escape 27, ...); Key::None for others.
Key KeyOfVirtualCode(int code);
