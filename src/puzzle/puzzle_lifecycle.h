// What the game object asks of the puzzle subsystem: the tray that outlives puzzles, drawing the
// puzzle under the screens, and destroying its groups.
#pragma once

#include <cstdint>

class PuzzleApp;

void CreatePuzzleTray(PuzzleApp& app);
void DestroyPuzzleTray(PuzzleApp& app);
void SetTrayColours(PuzzleApp& app, uint16_t body, uint16_t frame, uint16_t corners);
class LayerKey;

// The tray with its groups, the loose groups from the last to 1, the whole picture while it is
// shown, then the active group on top; all with the picture's palette. The layer is everything
// below the whole picture; the top is the rest.
void DrawPuzzle(PuzzleApp& app);
void DrawPuzzleLayer(PuzzleApp& app);
void DrawPuzzleTop(PuzzleApp& app);
// Adds to the key everything the layer is drawn from: the tray and the groups under the active one.
void AddPuzzleLayerKey(const PuzzleApp& app, LayerKey& key);
// Destroys every loose group, every tray group and the selection; the counts become 0.
void DestroyPuzzleGroups(PuzzleApp& app);
