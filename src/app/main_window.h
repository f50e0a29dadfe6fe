// Start-up, the event loop that routes input to the active screen, and the window's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"

class Backend;
class PuzzleApp;

// What start-up is told by its caller.
struct StartOptions {
  GameFolders folders;  // the game's data and the folder it writes in, each with its trailing '/'
  int64_t seed = -1;    // < 0: seeded with the time
  // Added to the player's pictures; the first is played.
  std::vector<std::string> photos;
  // The puzzle on the table is kept in the resume slot of the data folder and brought back (the
  // real game; the scripted driver and tests ask for it).
  bool keepPuzzles = false;
  // New photos are converted in the background while the game is idle (tests that compare
  // frames or count conversions turn it off).
  bool backgroundPhotos = true;
};

// Steps of start-up up to the running game on `backend`: seed, window, display, the game object
// with its packs and sound, the main menu and the frame timer. Null (with a line on stderr) when it
// fails. The caller holds the game object through the loop and hands it back to ExitApplication;
// the backend outlives both.
std::unique_ptr<PuzzleApp> InitApplication(Backend& backend, StartOptions options);
// Runs the loop until the game has closed its window or the session ends; returns the exit code.
int RunEventLoop(PuzzleApp& app);
// Hands every event that is waiting to the game, without waiting for more. False once the window
// is gone.
bool ProcessPendingEvents(PuzzleApp& app);
// The window's end, as when the game closes it: the table is kept, the frame timer stops, the
// sounds and the images of the table go, then the window. Harmless without a window.
void CloseMainWindow(PuzzleApp& app);
// Undoes start-up after the loop ended: the display, then the game object (null after a failed
// start-up) with its sounds, packs and open files. A new start-up may follow
// (tests run several games).
void ExitApplication(std::unique_ptr<PuzzleApp> app = nullptr);
