// The folders the game finds its files in.
#pragma once

// Both with their trailing '/', or empty. ExeDirectory holds the game's data: packs, the help
// text, scenes; readers find them by prefixing it. DataDirectory is where the game writes: saved
// puzzles, screenshots, the lock, the pack of the player's own photos. They are one folder when
// the game runs from its build folder; an installed game writes in the player's folder
// (WritableFolderFor in platform/files.h decides it once at start-up).
extern char ExeDirectory[260];
extern char DataDirectory[260];

// Sets ExeDirectory and DataDirectory, the second to `dataDirectory` or, when that is null, to
// the first (tests and the scripted driver point them elsewhere). False, with both left empty,
// when a folder does not fit: a cut path would name another folder.
bool SetDataFolders(const char* directory, const char* dataDirectory = nullptr);
