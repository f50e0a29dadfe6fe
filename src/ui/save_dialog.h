// The save dialog: the thumbnail and name of the puzzle on the table; "s_save" writes it and play
// goes on, or, when the dialog was reached from the exit confirmation, the game ends once saved.
#pragma once

#include <cstdint>

class PuzzleApp;

