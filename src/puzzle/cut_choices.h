// The cuts the options offer for a new puzzle, in the order the piece button steps through them:
// the classic table's built cuts, and the large table's piece counts.
#pragma once

#include <cstdint>

struct CutChoice {
  const char* name;  // the piece-set entry in "pint"
  int pieces;
};

inline constexpr CutChoice kCutChoices[] = {{"8x6", 48}, {"12x9", 108}, {"16x10", 160}, {"20x12", 240}};

// The cut after `name`, the last going round to the first; a name not offered starts at the first.
const char* NextCut(const char* name);
// The pieces of an offered cut, or 0 for a name not offered.
int CutPieces(const char* name);

inline constexpr int32_t kLargeCounts[] = {48, 108, 160, 240, 300, 500, 750, 1000};

// The large count after `count`, the last going round to the first; a count not offered starts
// at the first.
int32_t NextLargeCount(int32_t count);
bool IsLargeCount(int32_t count);
