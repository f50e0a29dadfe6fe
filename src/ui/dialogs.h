// The screens the main menu opens. Each Open* prepares its screen and installs its handler; the
// handlers are the screens themselves.
#pragma once

#include <cstdint>

class PuzzleApp;

void OpenHelpScreen(PuzzleApp& app);
void OpenOpenDialog(PuzzleApp& app);
// From the exit question, `quitWhenSaved`: once the save succeeds the game ends.
void OpenSaveDialog(PuzzleApp& app, bool quitWhenSaved = false);
void OpenNewPuzzleDialog(PuzzleApp& app);
void OpenInformationScreen(PuzzleApp& app);


// Writes a piece count where the options and information screens show it, right-aligned in three
// characters; 0 (a cut the options do not offer) shows as "?".
void WritePieceCount(int pieces);
