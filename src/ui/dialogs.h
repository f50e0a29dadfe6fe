// The screens the main menu opens. Each prepares its screen and installs its handler.
#pragma once

class PuzzleApp;

void OpenHelpScreen(PuzzleApp& app);
void OpenOpenDialog(PuzzleApp& app);
void OpenSaveDialog(PuzzleApp& app);
void OpenNewPuzzleDialog(PuzzleApp& app);
void OpenInformationScreen(PuzzleApp& app);
