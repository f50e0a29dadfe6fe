// The main menu and the exit confirmation.
#pragma once

#include <cstdint>

class PuzzleApp;

int32_t MainMenuHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam);
int32_t ExitHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam);

// True when closing the window would throw away a puzzle in progress, so the player is asked.
bool CloseNeedsConfirmation(const PuzzleApp& app);
// Shows the exit confirmation from any screen, entering the menus first when they are closed.
void OpenExitConfirmation(PuzzleApp& app);
