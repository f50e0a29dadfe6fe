// The screen that shows the import of the player's own photos at start-up, one photo a frame,
// and then hands over to the main menu or, for photos named on the command line, to a puzzle of
// the first of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PuzzleApp;

// Photos to add at the next start (the command line); the first is then played.
void SetPhotosToOpen(std::vector<std::string> paths);
// Plans the import in DataDirectory: true when the import screen took over (it is then the
// active screen), false when there was nothing to convert and no puzzle to start.
bool BeginPhotoImport(PuzzleApp& app);
// Draws the progress screen: `done` of `total` files handled, `current` the file being converted.
void DrawImportProgress(int done, int total, const std::string& current);
