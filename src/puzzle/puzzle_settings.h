// The settings a new puzzle is made with, and the hints used of its limits; saved with the puzzle.
#pragma once

#include <cstdint>

// Classic: the 800 x 600 table and its built cuts. Large: the full-colour picture cut in the game
// into many pieces on a felt drawn at the window's own size.
enum class TableKind : uint8_t { Classic, Large };

struct PuzzleSettings {
  char cutName[16] = "16x10";
  char cutPack[16] = "pint";
  bool rotationEnabled = true;
  bool joinEnabled = true;
  int32_t turnHintLimit = 10;
  int32_t fetchHintLimit = 10;
  int32_t fetchHintsUsed = 0;
  int32_t turnHintsUsed = 0;
  TableKind tableKind = TableKind::Large;
  // The large table's piece count, one of kLargeCounts (cut_choices.h). 240 on a 1920 x 1080
  // window with the whole felt in view gives pieces about as big as the classic 160-piece cut's.
  int32_t largeCount = 240;
};
