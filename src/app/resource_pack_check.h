// The check of the game's own pack before start-up: without every image of the screens, the two
// piece cuts and the snap sound the game cannot be played, so a missing or damaged pack stops
// the game with a message instead of showing a black screen.
#pragma once

#include <string>

// Opens `folder` + "pint" and checks every entry, frame and sample in it against the pack's
// digests, and that every entry the game needs is among them. True when all are whole; else
// false, with `message` naming the file and what to do.
bool CheckResourcePack(const std::string& folder, std::string& message);
