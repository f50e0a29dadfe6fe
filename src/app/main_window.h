// Start-up, the event loop that routes input to the active screen, and the window's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PuzzleApp;

// Start-up keeps the puzzle on the table in the resume slot of the data folder and brings it back
// (the real game; the scripted driver and tests set it when they ask for it).
extern bool KeepPuzzles;
// Steps of start-up up to the running game: folders, seed, window, display, sound, packs, the
// game object, the main menu and the frame timer. Null (with a line on stderr) when it fails.
// `exeDirectory` is the folder of the game's data with its trailing '/', `dataDirectory` the one
// it writes in (null: the same); `seed` < 0 seeds with the time; `photos` are added to the
// player's pictures and the first is played. The caller holds the game object through the loop
// and hands it back to ExitApplication.
std::unique_ptr<PuzzleApp> InitApplication(const char* exeDirectory, int64_t seed, const char* dataDirectory = nullptr,
                                           std::vector<std::string> photos = {});
// Runs the loop until the game has closed its window or the session ends; returns the exit code.
int RunEventLoop(PuzzleApp& app);
// Hands every event that is waiting to the game, without waiting for more. False once the window
// is gone.
bool ProcessPendingEvents(PuzzleApp& app);
// The window's end, as when the game closes it: the table is kept, the frame timer stops, the
// sounds and the images of the table go, then the window. Harmless without a window.
void CloseMainWindow(PuzzleApp& app);
// Undoes start-up after the loop ended: the display, the game object (null after a failed
// start-up), the packs, the sounds and the open files, in that order. A new start-up may follow
// (tests run several games).
void ExitApplication(std::unique_ptr<PuzzleApp> app = nullptr);
