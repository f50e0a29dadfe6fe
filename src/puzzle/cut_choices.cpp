/*
 * Finds the current choice afresh in the header's tables by linear search on every call, so no
 * position is kept between steps.
 */
#include "puzzle/cut_choices.h"

#include <iterator>

#include "gfx/blit.h"

const char* NextCut(const char* name) {
  constexpr int n = static_cast<int>(std::size(kCutChoices));
  for (int i = 0; i < n; ++i) {
    if (SameName(name, kCutChoices[i].name)) return kCutChoices[(i + 1) % n].name;
  }
  return kCutChoices[0].name;
}

int CutPieces(const char* name) {
  for (const CutChoice& c : kCutChoices) {
    if (SameName(name, c.name)) return c.pieces;
  }
  return 0;
}

int32_t NextLargeCount(int32_t count) {
  constexpr int n = static_cast<int>(std::size(kLargeCounts));
  for (int i = 0; i < n; ++i) {
    // The remainder wraps the end: for 1000, i is 7 and (7 + 1) % 8 is 0, giving 48.
    if (kLargeCounts[i] == count) return kLargeCounts[(i + 1) % n];
  }
  return kLargeCounts[0];
}

bool IsLargeCount(int32_t count) {
  for (int32_t c : kLargeCounts) {
    if (c == count) return true;
  }
  return false;
}
