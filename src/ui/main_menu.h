// The main menu and the exit confirmation.
#pragma once

#include <cstdint>

class PuzzleApp;


// True when closing the window would throw away a puzzle in progress, so the player is asked.
bool CloseNeedsConfirmation(const PuzzleApp& app);
// Shows the exit confirmation from any screen, entering the menus first when they are closed.
void OpenExitConfirmation(PuzzleApp& app);
