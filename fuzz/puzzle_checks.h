// What the puzzle targets share: the picture pack their inputs name, and the check that the table
// holds either a whole puzzle or nothing.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "res/puzzle_picture.h"

namespace fuzz {

// Pack "200" (a fixed descriptor, so that seeds can name it) with the puzzle picture "pic".
inline constexpr int kPictureFile = 200;
inline const std::string kPicturePack = std::to_string(kPictureFile);

inline void ServePicture(int width, int height) {
  static MemoryFile pictures(kPictureFile);
  const std::vector<uint8_t> picture = PictureEntry("fons", 0, 0, width, height, 256);
  pictures.Set(RawPack({{"pic", MakeTag("fons"), picture}}));
}

inline int Pieces(const PuzzleTable& table) {
  int n = 0;
  for (int i = 0; i < table.Tray().Count(); ++i)
    for (const Piece* p = table.Tray().Group(i); p; p = p->next.get()) ++n;
  for (int i = 0; i < table.LooseCount(); ++i)
    for (const Piece* p = table.Loose(i); p; p = p->next.get()) ++n;
  return n;
}

// An accepted puzzle holds its picture and every piece of its grid; a refused one leaves nothing.
inline void CheckTable(const PuzzleTable& table, bool accepted) {
  if (accepted) {
    if (!table.HasPuzzle() || !table.Picture() || Pieces(table) != table.GridW() * table.GridH()) std::abort();
  } else if (table.HasPuzzle() || table.Picture() || table.LooseCount() != 0 || table.Tray().Count() != 0) {
    std::abort();
  }
}

}  // namespace fuzz
