// Saving the puzzle on the table from the dialogs, always told: the save dialog's save, and the
// save made before a new or opened puzzle takes the table's place.
#pragma once

#include <string>

#include "ui/screen.h"

// Saves the puzzle on the table into the data folder and shows "Saved: NAME" or why it failed.
// True when saved.
bool SaveWithNotice(const ui::Services& s);
// The same under `name` (see AnotherSaveName).
bool SaveWithNotice(const ui::Services& s, const std::string& name);
// A name no save in the data folder has yet for the puzzle on the table: its save name followed by
// " 2", " 3", ... within 15 characters. Empty when there is none to be had.
std::string AnotherSaveName(const ui::Services& s);
// Before another puzzle replaces the one on the table: an unsolved puzzle is saved as Save does
// and the player is told. True when the table may be replaced (nothing to keep, or kept); false,
// with the reason shown, when the puzzle could not be saved and must stay. A puzzle whose save
// is named `replacingWith` is not saved (the player is opening that save again).
bool KeepBeforeReplacing(const ui::Services& s, const char* replacingWith = nullptr);
