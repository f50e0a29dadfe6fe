// The game's entry: start-up, the event loop and the end, on the backend it is given.
#pragma once

class Backend;

// Runs the game on `backend` until its window is closed; returns the exit code
// (non-zero when start-up fails).
int GameMain(Backend& backend, int argc, char** argv);
