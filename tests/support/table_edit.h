// Changing what a table holds beyond what play can change (its names, its grid): the table is
// made again from its own snapshot, edited, with its picture loaded again.
#pragma once

#include <memory>

#include "puzzle/puzzle_table.h"
#include "res/puzzle_picture.h"

namespace test_support {

// An empty table becomes a puzzle of one cell first. False when the table refuses the edit.
template <class F>
bool EditTable(PuzzleTable& table, F edit) {
  if (!table.HasPuzzle()) table.OpenEmpty(1, 1);
  TableSnapshot s = table.Snapshot();
  auto picture = std::make_unique<PuzzlePicture>(table.Packs(), s.puzzleName, s.puzzlePack);
  picture->Load();
  edit(s);
  return table.Restore(std::move(s), std::move(picture));
}

// Changes the options of the table's puzzle (and of the next one it builds).
template <class F>
void ChangeSettings(PuzzleTable& table, F change) {
  PuzzleSettings s = table.Settings();
  change(s);
  table.SetSettings(s);
}

}  // namespace test_support
