// Start-up, the window procedure and the message loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PuzzleApp;

// Steps of start-up up to the running game: folders, seed, window, display, sound, packs, the
// game object, the main menu and the frame timer. False (with a line on stderr) when it fails.
// `exeDirectory` is the folder of the game's data with its trailing '/', `dataDirectory` the one
// it writes in (null: the same); `seed` < 0 seeds with the time; `photos` are added to the
// player's pictures and the first is played. The game object it made (owned by the window until
// ExitApplication), or null.
// Start-up keeps the puzzle on the table in the resume slot of the data folder and brings it back
// (the real game; the scripted driver and tests set it when they ask for it).
extern bool KeepPuzzles;
PuzzleApp* InitApplication(const char* exeDirectory, int64_t seed, const char* dataDirectory = nullptr,
                           std::vector<std::string> photos = {});
// Runs the loop until the quit request; returns its code.
int RunMessageLoop();
// Dispatches every message that is waiting, without waiting for more. False once the quit request
// has been taken (its code in *exitCode when given).
bool ProcessPendingMessages(int* exitCode = nullptr);
// Undoes start-up after the loop ended: the display, the game object, the packs, the sounds and
// the open files, in that order. A new start-up may follow (tests run several games).
void ExitApplication();

int32_t MainWndProc(uint32_t message, uint32_t wParam, int32_t lParam);
void StartFrameTimer();
void StopFrameTimer();
