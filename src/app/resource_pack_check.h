// The check of the game's own pack before start-up: without every image of the screens, the two
// piece cuts and the snap sound the game cannot be played, so a missing or damaged pack stops
// the game with a message instead of showing a black screen.
#pragma once

#include <string>

// Opens `folder` + "pint" and reads every entry the game needs. True when all are there and
// unpack; else false, with `message` naming the file and what to do. Sets the game's folders to
// `folder` (SetDataFolders), as start-up does.
bool CheckResourcePack(const std::string& folder, std::string& message);
