// The scene request posted when a puzzle is solved, and the scene screen that plays it.
#pragma once

#include <cstdint>

class PuzzleApp;

// Plays the scene named after the puzzle, or the default celebration when it has none; changes
// nothing when there is neither.
void PlaySceneRequest(PuzzleApp& app);
// Ends the app's current scene, if any, and clears it.
void DestroyScene(PuzzleApp& app);
