// What the game object asks of the puzzle: the tray that outlives puzzles, drawing the puzzle
// under every screen, and destroying its groups.
#include "puzzle/puzzle_lifecycle.h"

#include "app/puzzle_app.h"
#include "app/table_layer.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

// A second call keeps the tray there is. The tray is given the loose list and the address of its
// count, so it follows the count as it changes.
void CreatePuzzleTray(PuzzleApp& app) {
  if (!app.tray) app.tray = new PieceTray(app.looseGroups, &app.looseCount);
}

void DestroyPuzzleTray(PuzzleApp& app) {
  // The end of the game object: whatever groups are left go with the tray.
  DestroyPuzzleGroups(app);
  // The groups go first because DestroyPuzzleGroups reaches the tray's groups through app.tray.
  // The null left behind makes the drawing functions skip the tray and lets CreatePuzzleTray make
  // a new one.
  delete app.tray;
  app.tray = nullptr;
}

void SetTrayColours(PuzzleApp& app, uint16_t body, uint16_t frame, uint16_t corners) {
  if (app.tray) app.tray->SetColours(body, frame, corners);
}

void DrawPuzzle(PuzzleApp& app) {
  DrawPuzzleLayer(app);
  DrawPuzzleTop(app);
}

void DrawPuzzleLayer(PuzzleApp& app) {
  const uint16_t* palette = app.picture ? app.picture->GetPalette() : nullptr;
  if (app.tray) app.tray->Draw(palette);
  // Painting runs from back to front, so a lower index covers a higher one: with three groups the
  // order is 2, 1, and group 0 is left to DrawPuzzleTop.
  for (int i = app.looseCount - 1; i >= 1; --i) {
    if (app.looseGroups[i]) app.looseGroups[i]->Draw(palette);
  }
}

void DrawPuzzleTop(PuzzleApp& app) {
  const uint16_t* palette = app.picture ? app.picture->GetPalette() : nullptr;
  if (app.showPicture && app.picture) app.picture->Draw();
  if (app.looseCount > 0 && app.looseGroups[0]) app.looseGroups[0]->Draw(palette);
}

namespace {
void AddGroup(const Piece* lead, LayerKey& key) {
  key.Add(lead);
  for (const Piece* m = lead; m; m = m->next.get()) {
    const PieceShape* s = m->shape.get();
    // The shape pointer goes in before the null test, so a member without a shape still counts in
    // the key.
    key.Add(s);
    if (!s) continue;
    key.Add(s->pixels);
    // Two 32-bit values share one 64-bit word. The inner cast keeps a negative low half from
    // spreading its sign over the high half: x 1, y -1 gives 0x00000001FFFFFFFF.
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->x)) << 32 | static_cast<uint32_t>(s->y));
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->offsetX)) << 32 | static_cast<uint32_t>(s->offsetY));
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->width)) << 32 | static_cast<uint32_t>(s->height));
    key.Add(s->turn);
  }
}
}  // namespace

// Must cover whatever DrawPuzzleLayer reads. Group 0 is left out, so moving the active group alone
// does not change the key.
void AddPuzzleLayerKey(const PuzzleApp& app, LayerKey& key) {
  key.Add(app.picture ? app.picture->GetPalette() : nullptr);
  key.Add(app.looseCount);
  for (int i = app.looseCount - 1; i >= 1; --i) AddGroup(app.looseGroups[i], key);
  const PieceTray* tray = app.tray;
  key.Add(tray);
  if (!tray) return;
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(tray->rect.x)) << 32 | static_cast<uint32_t>(tray->rect.y));
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(tray->rect.width)) << 32 | static_cast<uint32_t>(tray->rect.height));
  key.Add(static_cast<uint64_t>(tray->bodyColour) << 32 | tray->frameColour);
  key.Add(tray->cornerColour);
  key.Add(tray->count);
  for (int i = tray->count - 1; i >= 0; --i) AddGroup(tray->list[i], key);
}

// The three lists own their groups separately; a group standing in two of them would be deleted
// twice.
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
