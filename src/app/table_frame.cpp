/*
 * Picks the level badge from the grid size and the rotation setting, and writes the progress text
 * on the top bar.
 */
#include "app/table_frame.h"

#include "app/puzzle_app.h"
#include "gfx/display.h"
#include "puzzle/progress.h"

namespace {
constexpr int kEasyPieces = 48;
constexpr int kProgressX = 50;
constexpr int kProgressY = 6;
constexpr uint32_t kCream = 0x00C8EBFA;  // colour reference: red 250, green 235, blue 200
}  // namespace

GlassPicture* LevelBadge(PuzzleApp& app) {
  const PuzzleTable& t = app.table();
  if (!t.HasPuzzle()) return nullptr;
  // Size is tested first, so 48 pieces are easy even with rotation on.
  if (t.GridW() * t.GridH() <= kEasyPieces) return app.res().u_easy;
  return t.Settings().rotationEnabled ? app.res().u_expert : app.res().u_master;
}

void DrawProgress(const Progress& progress, Display& d) {
  if (progress.pieces <= 0) return;
  d.SetTextBackMode(1);
  d.DrawShadowText(kProgressX, kProgressY, ProgressText(progress).c_str(), kCream, 0);
}
