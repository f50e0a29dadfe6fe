// The folders the game finds its files in.
#pragma once

// The executable's folder with its trailing '/', or empty; packs, saved puzzles and the help text
// are found by prefixing it. DataDirectory is a copy made at start-up (screenshots, file pool).
extern char ExeDirectory[260];
extern char DataDirectory[260];

// Sets ExeDirectory and DataDirectory (tests and the scripted driver point them elsewhere). False,
// with both left empty, when the folder does not fit: a cut path would name another folder.
bool SetDataFolders(const char* directory);
