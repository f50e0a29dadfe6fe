// The dialogs that are not built yet leave the menu as it is.
#include "ui/dialogs.h"

void OpenHelpScreen(PuzzleApp&) {}
void OpenNewPuzzleDialog(PuzzleApp&) {}
void OpenInformationScreen(PuzzleApp&) {}
