// The game's entry: start-up, the event loop and the end, on whatever backend is installed.
#pragma once

// Runs the game on the installed backend until its window is closed; returns the exit code
// (non-zero when start-up fails).
int GameMain(int argc, char** argv);
