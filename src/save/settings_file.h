// The options of a new puzzle kept between runs: a small text file beside the saved puzzles, one
// "key value" line each after a first line naming the format:
//
//   tessaro settings 1
//   cut 16x10
//   rotation on
//   joining on
//   turn-hints 10
//   fetch-hints 10
//
// Every key once, in any order; a file with anything else (an unknown key, a cut the options do
// not offer, a limit outside 0..999, a missing line) is damaged and gives way to the defaults.
//
// The table a new puzzle is played on is kept beside it in a file of its own, laid out the same
// way, so that a game that knows only the classic table still reads settings.txt as it always did:
//
//   tessaro table 1
//   table large          (or classic)
//   pieces 240           (the large table's count, one of kLargeCounts)
#pragma once

#include <string>
#include <string_view>

#include "puzzle/puzzle_settings.h"

namespace settings_file {
constexpr const char* kName = "settings.txt";
constexpr const char* kTableName = "table-kind.txt";
constexpr size_t kMaxBytes = 1024;
}  // namespace settings_file

// directory + the file's name.
std::string SettingsPath(const std::string& directory);
std::string FormatSettings(const PuzzleSettings& settings);
// The kept options of `text` into `out` (the cut, the two toggles, the two limits); false, with
// `out` untouched, when the text is not exactly a settings file.
bool ParseSettings(std::string_view text, PuzzleSettings& out);
// The file's options into `out`; false, with `out` untouched, when it is missing or damaged.
bool ReadSettingsFile(const std::string& path, PuzzleSettings& out);
// Writes the options to a temporary file beside `path` and moves it over `path` once it is on
// disk, so the file is old or new, never half. False, with errno telling why, on a failure.
bool WriteSettingsFile(const std::string& path, const PuzzleSettings& settings);

// directory + the table file's name.
std::string TableChoicePath(const std::string& directory);
std::string FormatTableChoice(const PuzzleSettings& settings);
// The table kind and the large count of `text` into `out`; false, with `out` untouched, when the
// text is not exactly a table file.
bool ParseTableChoice(std::string_view text, PuzzleSettings& out);
// As ReadSettingsFile and WriteSettingsFile, for the table file.
bool ReadTableChoiceFile(const std::string& path, PuzzleSettings& out);
bool WriteTableChoiceFile(const std::string& path, const PuzzleSettings& settings);
