// The scene request posted when a puzzle is solved, and the scene screen that plays it.
#pragma once

#include <cstdint>

#include "platform/messages.h"

class PuzzleApp;

// Plays the scene named after the puzzle, if there is one; otherwise changes nothing.
void PlaySceneRequest(PuzzleApp& app);
// The scene screen: hands every message to the app's current scene, and ends the scene once its
// menu button has been clicked, back in the main menu.
int32_t SceneHandler(PuzzleApp& app, const ScreenInput& in);
// Ends the app's current scene, if any, and clears it.
void DestroyScene(PuzzleApp& app);
