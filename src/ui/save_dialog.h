// The save dialog: the thumbnail and name of the puzzle on the table; "s_save" writes it and play
// goes on, also when the dialog was reached from the exit confirmation.
#pragma once

#include <cstdint>

class PuzzleApp;

