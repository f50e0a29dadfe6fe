// The folders the game finds its files in.
#pragma once

#include <string>

// Both with their trailing '/', or empty. `game` holds the game's data: packs, the help text,
// scenes; readers find them by prefixing it. `data` is where the game writes: saved puzzles,
// screenshots, the lock, the pack of the player's own photos. They are one folder when the game
// runs from its build folder; an installed game writes in the player's folder (WritableFolderFor
// in platform/files.h decides it once at start-up). Start-up makes them and the game object owns
// them; paths of any length are kept whole.
struct GameFolders {
  std::string game;
  std::string data;

  // One folder for both (the build's runnable folder, tests, tools).
  static GameFolders In(std::string folder) { return GameFolders{folder, folder}; }
};
