// The open dialog: the list of saved puzzles with the selected one's thumbnail; "l_load" puts the
// selected puzzle on the table.
#pragma once

#include <cstdint>

class PuzzleApp;

