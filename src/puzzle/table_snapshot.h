// The table as a value: what a saved puzzle holds, read and written by src/save without reaching
// into the table. Every field is what the file stores, in its order.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/blit.h"
#include "puzzle/piece_layout.h"

// One piece of a group record.
struct PieceRecord {
  int32_t x = 0, y = 0, offsetX = 0, offsetY = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height, row by row
  uint8_t turn = 0;
  int8_t refX = 0, refY = 0;
  uint8_t id = 0;
  SideLink sides[4];
  int32_t motionState = 0, targetX = 0, targetY = 0, groupSize = 1;
  Placement bounds;
};

// A group: the lead's record first, then its members in chain order.
using GroupRecord = std::vector<PieceRecord>;

class Piece;
// The record of the group led by `lead`.
GroupRecord RecordOfGroup(const Piece& lead);

struct TableSnapshot {
  char cutName[16] = {};
  char cutPack[16] = {};
  char puzzleName[16] = {};
  char puzzlePack[16] = {};
  int32_t gridW = 0, gridH = 0;
  bool rotationEnabled = true, joinEnabled = true;
  int32_t fetchHintsUsed = 0, fetchHintLimit = 0, turnHintsUsed = 0, turnHintLimit = 0;
  Placement trayRect;
  std::vector<GroupRecord> trayGroups;   // list order from position 0
  std::vector<GroupRecord> looseGroups;  // the active group first
  uint64_t playedMs = 0;                 // kept beside the puzzle file, not in it
};
