// The main menu and the exit confirmation.
#pragma once

#include <cstdint>

#include "platform/messages.h"

class PuzzleApp;

int32_t MainMenuHandler(PuzzleApp& app, const ScreenInput& in);
int32_t ExitHandler(PuzzleApp& app, const ScreenInput& in);

// True when closing the window would throw away a puzzle in progress, so the player is asked.
bool CloseNeedsConfirmation(const PuzzleApp& app);
// Shows the exit confirmation from any screen, entering the menus first when they are closed.
void OpenExitConfirmation(PuzzleApp& app);
