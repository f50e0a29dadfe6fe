// The scene request posted when a puzzle is solved, and the scene screen that plays it.
#pragma once

#include <cstdint>

class PuzzleApp;

// Posted once the solved picture has stood on the table long enough; plays its scene.
constexpr uint32_t WM_PLAYSCENE = 1025;

// Plays the scene named after the puzzle, if there is one; otherwise changes nothing.
void PlaySceneRequest(PuzzleApp& app);
// Ends the app's current scene, if any, and clears it.
void DestroyScene(PuzzleApp& app);
