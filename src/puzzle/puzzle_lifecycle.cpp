// What the game object asks of the puzzle: the tray that outlives puzzles, drawing the puzzle
// under every screen, and destroying its groups.
#include "puzzle/puzzle_lifecycle.h"

#include "app/puzzle_app.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

void CreatePuzzleTray(PuzzleApp& app) {
  if (!app.tray) app.tray = new PieceTray(app.looseGroups, &app.looseCount);
}

void DestroyPuzzleTray(PuzzleApp& app) {
  // The end of the game object: whatever groups are left go with the tray.
  DestroyPuzzleGroups(app);
  delete app.tray;
  app.tray = nullptr;
}

void SetTrayColours(PuzzleApp& app, uint16_t body, uint16_t frame, uint16_t corners) {
  if (app.tray) app.tray->SetColours(body, frame, corners);
}

void DrawPuzzle(PuzzleApp& app) {
  const uint16_t* palette = app.picture ? app.picture->GetPalette() : nullptr;
  if (app.tray) app.tray->Draw(palette);
  for (int i = app.looseCount - 1; i >= 1; --i) {
    if (app.looseGroups[i]) app.looseGroups[i]->Draw(palette);
  }
  if (app.showPicture && app.picture) app.picture->Draw();
  if (app.looseCount > 0 && app.looseGroups[0]) app.looseGroups[0]->Draw(palette);
}

void DestroyPuzzleGroups(PuzzleApp& app) {
  for (int i = 0; i < app.looseCount; ++i) {
    delete app.looseGroups[i];
    app.looseGroups[i] = nullptr;
  }
  app.looseCount = 0;
  if (app.tray) app.tray->DestroyGroups();
  for (int i = 0; i < app.selectionCount; ++i) {
    delete app.selection[i];
    app.selection[i] = nullptr;
  }
  app.selectionCount = 0;
}
