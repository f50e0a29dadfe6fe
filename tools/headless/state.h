// The driver's `state` line: one JSON object describing what the game shows and holds.
#pragma once

#include <string>

class PuzzleApp;

// With `windowSize` (a script that sized the window), also "windowSize":[W,H].
std::string StateJson(const PuzzleApp& app, bool windowSize = false);
// Appends ,"key":"text" with the text escaped for JSON.
void AppendJsonString(std::string& json, const char* key, const char* text);

// What the subsystems add. Each is defined beside the driver in its own file once its subsystem
// exists; a missing one adds nothing.
void AppendPuzzleState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendUiState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendSaveState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendSceneState(const PuzzleApp& app, std::string& json) __attribute__((weak));
