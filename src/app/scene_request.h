// The scene request posted when a puzzle is solved.
#pragma once

class PuzzleApp;

// Plays the scene named after the puzzle, if there is one; otherwise changes nothing.
void PlaySceneRequest(PuzzleApp& app);
