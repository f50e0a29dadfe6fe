// The window's icon, read from "tessaro.png" beside the executable.
#pragma once

struct SDL_Window;

// Sets the icon when the file is there and readable; otherwise the window keeps the default.
void SetWindowIconFromFile(SDL_Window* window, const char* path);
