// How much of the puzzle on the table is done: joins made of the joins needed. Its per cent and its
// count are the one measure, so they never disagree.
#pragma once

#include <cstdint>
#include <string>

class PuzzleTable;

struct Progress {
  int pieces = 0;       // in the puzzle
  int joinsMade = 0;    // pieces less groups
  int joinsNeeded = 0;  // pieces less one

  // Whole per cent, rounded down, so that 100 means finished; 0 without joins to make.
  int Percent() const { return joinsNeeded > 0 ? joinsMade * 100 / joinsNeeded : 0; }
};

Progress TableProgress(const PuzzleTable& table);

// "37%   58 / 159", joins made of joins needed, as the table's frame shows it.
std::string ProgressText(const Progress& p);

// "1 h 05 min", "12 min 07 s", "45 s".
std::string PlayedText(uint64_t milliseconds);
