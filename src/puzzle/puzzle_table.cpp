// The table's life and drawing: the tray that outlives puzzles, drawing the puzzle under every
// screen, and discarding it.
#include "puzzle/puzzle_table.h"

#include "pack/pack.h"
#include "pack/pack_library.h"
#include "puzzle/group_shadow.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"
#include "res/table_layer.h"

PuzzleTable::PuzzleTable(const PuzzleSettings& s, RandomGenerator& r, PackLibrary* p, SoundSystem* snd)
    : settings(s), random(r), packs(p), sound(snd), tray(std::make_unique<PieceTray>(looseGroups, &looseCount)) {}

PuzzleTable::~PuzzleTable() {
  DestroyGroups();
  tray.reset();
}

void PuzzleTable::SetTrayColours(uint16_t body, uint16_t frame, uint16_t corners) {
  if (tray) tray->SetColours(body, frame, corners);
}

const uint16_t* PuzzleTable::Palette() const { return picture ? picture->GetPalette() : nullptr; }

void PuzzleTable::DrawLayer() {
  const uint16_t* palette = Palette();
  if (tray) tray->Draw(palette);
  for (int i = looseCount - 1; i >= 1; --i) {
    if (!looseGroups[i]) continue;
    DrawGroupShadow(*looseGroups[i], palette, false);
    looseGroups[i]->Draw(palette);
  }
}

void PuzzleTable::DrawTop() {
  if (showPicture && picture) picture->Draw();
  if (looseCount <= 0 || !looseGroups[0]) return;
  DrawGroupShadow(*looseGroups[0], Palette(), dragging);  // lifted while it follows the pointer
  looseGroups[0]->Draw(Palette());
}

namespace {
void AddGroup(const Piece* lead, LayerKey& key) {
  key.Add(lead);
  for (const Piece* m = lead; m; m = m->next.get()) {
    const PieceShape* s = m->shape.get();
    key.Add(s);
    if (!s) continue;
    key.Add(s->pixels);
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->x)) << 32 | static_cast<uint32_t>(s->y));
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->offsetX)) << 32 | static_cast<uint32_t>(s->offsetY));
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->width)) << 32 | static_cast<uint32_t>(s->height));
    key.Add(s->turn);
  }
}
}  // namespace

void PuzzleTable::AddLayerKey(LayerKey& key) const {
  key.Add(Palette());
  key.Add(looseCount);
  for (int i = looseCount - 1; i >= 1; --i) AddGroup(looseGroups[i], key);
  const PieceTray* t = tray.get();
  key.Add(t);
  if (!t) return;
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(t->rect.x)) << 32 | static_cast<uint32_t>(t->rect.y));
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(t->rect.width)) << 32 | static_cast<uint32_t>(t->rect.height));
  key.Add(static_cast<uint64_t>(t->bodyColour) << 32 | t->frameColour);
  key.Add(t->cornerColour);
  key.Add(t->count);
  for (int i = t->count - 1; i >= 0; --i) AddGroup(t->list[i], key);
}

void PuzzleTable::AddTopKey(LayerKey& key) const {
  key.Add(static_cast<uint64_t>(showPicture) << 1 | dragging);
  if (showPicture) key.Add(static_cast<const Picture*>(picture.get()));
  key.Add(Palette());
  key.Add(looseCount);
  if (looseCount > 0) AddGroup(looseGroups[0], key);
}

void PuzzleTable::AddSelectionFrameKey(LayerKey& key) const {
  AddLayerKey(key);
  key.Add(puzzleSerial);
  key.Add(static_cast<uint64_t>(menuHover) << 2 | static_cast<uint64_t>(showPicture) << 1 | dragging);
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(selectRect.left)) << 32 | static_cast<uint32_t>(selectRect.top));
  key.Add(static_cast<uint64_t>(static_cast<uint32_t>(selectRect.right)) << 32 | static_cast<uint32_t>(selectRect.bottom));
  if (looseCount > 0) AddGroup(looseGroups[0], key);
  key.Add(selectionCount);
  for (int i = 0; i < selectionCount; ++i) AddGroup(selection[i], key);
}

void PuzzleTable::DestroyGroups() {
  for (int i = 0; i < looseCount; ++i) {
    delete looseGroups[i];
    looseGroups[i] = nullptr;
  }
  looseCount = 0;
  if (tray) tray->DestroyGroups();
  for (int i = 0; i < selectionCount; ++i) {
    delete selection[i];
    selection[i] = nullptr;
  }
  selectionCount = 0;
  finishedTicks = 0;
}

void PuzzleTable::DiscardPuzzle() {
  if (!puzzlePresent) return;
  // The next puzzle's pieces may come at the same addresses and places as these.
  ++puzzleSerial;
  picture.reset();
  DestroyGroups();
  if (PackLibrary* library = packs) {
    if (Pack* pack = library->GetPack(settings.cutPack)) pack->ReleaseEntry(settings.cutName);
  }
  puzzlePresent = false;
  noGame = true;
}
