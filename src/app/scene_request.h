// The scene request of a solved puzzle, and the scene screen that plays it.
#pragma once

class PuzzleApp;

// Plays the scene named after the puzzle, if there is one; otherwise changes nothing.
void PlaySceneRequest(PuzzleApp& app);
// Ends the app's current scene, if any, and clears it.
void DestroyScene(PuzzleApp& app);
