// The driver's `state` line: one JSON object describing what the game shows and holds.
#pragma once

#include <string>

class PuzzleApp;
namespace felt {
class FeltTable;
}

// With a large-table puzzle made by the script (`large`, else null), its report stands in for
// the classic table's. With `windowSize` (a script that sized the window), also "windowSize":[W,H].
std::string StateJson(const PuzzleApp& app, const felt::FeltTable* large = nullptr, bool windowSize = false);
// The large table's part of the line: its picture, grid, felt, groups and trays.
void AppendFeltState(const felt::FeltTable& table, std::string& json);
// Appends ,"key":"text" with the text escaped for JSON.
void AppendJsonString(std::string& json, const char* key, const char* text);

// What the subsystems add. Each is defined beside the driver in its own file once its subsystem
// exists; a missing one adds nothing.
void AppendPuzzleState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendUiState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendSaveState(const PuzzleApp& app, std::string& json) __attribute__((weak));
void AppendSceneState(const PuzzleApp& app, std::string& json) __attribute__((weak));
