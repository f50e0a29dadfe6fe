// The driver's script: one command a line, read whole before the game starts so that a bad line
// is reported with its number and nothing runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptCommand {
  enum Kind { Move, Down, Up, RDown, RUp, Key, KeyDown, KeyUp, Tick, Shot, State, Puzzle, Close, Focus, Wheel, Kill };
  Kind kind;
  int line = 0;
  int a = 0, b = 0;                  // coordinates, key code, tick count, focus flag
  int wheel = 0;                     // notches of a wheel turn
  std::vector<std::string> words;    // file name, or puzzle name, pack and cut
};

// Parses the script text. False with `error` set to "line N: ..." on the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
// A key by virtual-key code ("27") or name ("esc", "f12", "a", "left"); -1 when unknown.
int KeyCodeOf(const std::string& name);
