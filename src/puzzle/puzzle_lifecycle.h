// What the game object asks of the puzzle subsystem: the tray that outlives puzzles, drawing the
// puzzle under the screens, and destroying its groups.
#pragma once

#include <cstdint>

class PuzzleApp;

void CreatePuzzleTray(PuzzleApp& app);
void DestroyPuzzleTray(PuzzleApp& app);
void SetTrayColours(PuzzleApp& app, uint16_t body, uint16_t frame, uint16_t corners);
// The tray with its groups, the loose groups from the last to 1, the whole picture while it is
// shown, then the active group on top; all with the picture's palette.
void DrawPuzzle(PuzzleApp& app);
// Destroys every loose group, every tray group and the selection; the counts become 0.
void DestroyPuzzleGroups(PuzzleApp& app);
