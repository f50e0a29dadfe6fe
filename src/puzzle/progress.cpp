/*
 * Counts the pieces and groups in the loose list, the tray and the selection, derives the joins
 * made and needed from them, and formats that progress and the time played as short texts.
 */
#include "puzzle/progress.h"

#include <cstdio>

#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"

Progress TableProgress(const PuzzleTable& table) {
  Progress p;
  if (!table.HasPuzzle()) return p;
  int groups = 0;
  auto count = [&](const Piece* lead) {
    if (!lead) return;
    ++groups;
    int size = 0;
    for (const Piece* m = lead; m; m = m->next.get()) ++size;
    p.pieces += size;
  };
  for (int i = 0; i < table.LooseCount(); ++i) count(table.Loose(i));
  for (int i = 0; i < table.Tray().Count(); ++i) count(table.Tray().Group(i));
  for (int i = 0; i < table.SelectionCount(); ++i) count(table.Selected(i));
  // A group of k pieces holds k - 1 joins, so the sum is pieces less groups: 12 pieces in 5 groups
  // make 7 of 11 joins, 63 per cent.
  p.joinsMade = p.pieces - groups;
  p.joinsNeeded = p.pieces > 0 ? p.pieces - 1 : 0;
  return p;
}

std::string ProgressText(const Progress& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%d%%   %d / %d", p.Percent(), p.joinsMade, p.joinsNeeded);
  return text;
}

std::string PlayedText(uint64_t ms) {
  // Fractions of a second are cut off, and from one hour on the seconds too: 3900000 ms gives "1 h
  // 05 min".
  const uint64_t s = ms / 1000;
  char text[48];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%llu h %02llu min", static_cast<unsigned long long>(s / 3600),
                  static_cast<unsigned long long>(s / 60 % 60));
  else if (s >= 60)
    std::snprintf(text, sizeof text, "%llu min %02llu s", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
  else
    std::snprintf(text, sizeof text, "%llu s", static_cast<unsigned long long>(s));
  return text;
}
