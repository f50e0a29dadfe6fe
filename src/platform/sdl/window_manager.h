// Asks the X server whether a window manager runs. Apart from the rest of the backend because the
// X headers define names (Cursor, Display) that the game uses too.
#pragma once

struct SDL_Window;

// True when a window manager announces itself on the default display's root window, and when the
// display cannot be asked.
bool HasWindowManager();
// The file descriptor of the X connection the window's events come on, or -1 when the window is
// not on X (another video driver).
int DisplayConnection(SDL_Window* window);
