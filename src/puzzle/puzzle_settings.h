// The settings a new puzzle is made with, and the hints used of its limits; saved with the puzzle.
#pragma once

#include <cstdint>

struct PuzzleSettings {
  char cutName[16] = "16x10";
  char cutPack[16] = "pint";
  bool rotationEnabled = true;
  bool joinEnabled = true;
  int32_t turnHintLimit = 10;
  int32_t fetchHintLimit = 10;
  int32_t fetchHintsUsed = 0;
  int32_t turnHintsUsed = 0;
};
