// Asks the X server whether a window manager runs. Apart from the rest of the backend because the
// X headers define names (Cursor, Display) that the game uses too.
#pragma once

// True when a window manager announces itself on the default display's root window, and when the
// display cannot be asked.
bool HasWindowManager();
