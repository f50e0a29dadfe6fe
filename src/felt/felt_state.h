// The large table as a value: the felt, the puzzle's picture and cut, every group with its place
// and turn, the trays, the preview frame, the view and the counters. The model (felt_table.h)
// keeps its whole state in one of these and hands it out read-only, so that the view draws it and
// the save writes it without reaching into the model.
//
// Coordinates are felt pixels, and a felt pixel is a picture pixel: the picture lies at its own
// size on the felt. A group is a set of pieces that keep their places in the picture; it stands
// where its picture origin (the picture's pixel 0, 0 under its turn) falls on the felt, so two
// groups fit exactly when their turns are equal and their origins coincide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace felt {

// Quarter turns clockwise (screen y grows downwards).
constexpr int kTurns = 4;

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Box {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
  bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The felt offset of picture point (px, py) under `turn`, relative to the group's origin: the
// point turned clockwise about the origin.
constexpr Point TurnPoint(int turn, int32_t px, int32_t py) {
  switch (turn & 3) {
    case 1: return {-py, px};
    case 2: return {-px, -py};
    case 3: return {py, -px};
    default: return {px, py};
  }
}
// The felt offset of the picture pixel (px, py) (the unit cell at that corner) under `turn`:
// its turned cell's top-left corner.
constexpr Point TurnPixel(int turn, int32_t px, int32_t py) {
  switch (turn & 3) {
    case 1: return {-py - 1, px};
    case 2: return {-px - 1, -py - 1};
    case 3: return {py, -px - 1};
    default: return {px, py};
  }
}
// The felt box of the picture box `b` under `turn`, relative to the group's origin.
constexpr Box TurnBox(int turn, const Box& b) {
  const Point a = TurnPoint(turn, b.x, b.y);
  const Point c = TurnPoint(turn, b.x + b.w, b.y + b.h);
  const int32_t x0 = a.x < c.x ? a.x : c.x, y0 = a.y < c.y ? a.y : c.y;
  const int32_t x1 = a.x < c.x ? c.x : a.x, y1 = a.y < c.y ? c.y : a.y;
  return {x0, y0, x1 - x0, y1 - y0};
}

constexpr int32_t kNoTray = -1;

struct Group {
  std::vector<int32_t> pieces;  // cut piece indices, ascending
  Point origin;                 // where the picture origin stands on the felt
  uint8_t turn = 0;             // quarter turns clockwise, 0..3
  int32_t tray = kNoTray;       // the tray holding it (index into trays), or kNoTray: on the felt
};

struct Tray {
  Box box;                  // on the felt
  std::string name;         // the player's, at most 63 bytes of UTF-8
  bool edgesOnly = false;   // shows only the groups that hold an edge piece
  int32_t scroll = 0;       // rows scrolled, when its groups need more room than it has
};

// The floating preview of the whole picture, in window pixels.
struct Preview {
  bool shown = false;
  Box box;
  int32_t magnify = 1024;  // 1024 = the preview's own scale
  // The picture point shown at the box's centre when magnified, in 1024ths of the picture's
  // width and height.
  Point centre{512, 512};
};

// What the window shows: the felt point at the window's centre and the scale, in 1/1024 screen
// pixels per felt pixel.
struct View {
  int32_t centreX = 0, centreY = 0;
  int32_t scale = 1024;
};

struct Options {
  bool rotationEnabled = true;
  bool joinEnabled = true;
  int32_t turnHintLimit = 10, fetchHintLimit = 10;
  int32_t turnHintsUsed = 0, fetchHintsUsed = 0;
};

struct State {
  // The picture: its entry (name, pack) and size; the cut: the count asked for and its seed
  // (the cut is made again from these, the same on every machine).
  std::string pictureName, picturePack;
  int32_t pictureW = 0, pictureH = 0;
  int32_t pieceCount = 0;
  uint64_t cutSeed = 0;
  int32_t cols = 0, rows = 0;  // the cut's grid

  Box felt;           // the felt, with (0, 0) its top-left corner
  Point place;        // where the finished picture's origin lies on it
  Options options;

  // Back to front: the last is drawn on top and is the one the player touched last.
  std::vector<Group> groups;
  std::vector<Tray> trays;  // at most kMaxTrays
  Preview preview;
  View view;

  bool pictureShown = false;  // the picture faintly on the felt (key V)
  uint64_t playedMs = 0;
};

constexpr int kMaxTrays = 8;

}  // namespace felt

namespace felt {
// Progress: the joins made (pieces less groups) of the joins needed (pieces less one).
int32_t JoinsMade(const State& s);
int32_t JoinsNeeded(const State& s);
}  // namespace felt
