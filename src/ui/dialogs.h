// The screens the main menu opens. Each Open* prepares its screen and installs its handler; the
// handlers are the screens themselves.
#pragma once

#include <cstdint>

class PuzzleApp;

void OpenHelpScreen(PuzzleApp& app);
void OpenOpenDialog(PuzzleApp& app);
void OpenSaveDialog(PuzzleApp& app);
void OpenNewPuzzleDialog(PuzzleApp& app);
void OpenInformationScreen(PuzzleApp& app);


// The piece count the options and information screens show for the current cut: " 48" or "160".
const char* PieceCountLabel(const PuzzleApp& app);
