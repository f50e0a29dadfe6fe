// The tessaro executable: the game on the SDL backend. `--windowed` shows the table in a window
// instead of over the whole screen; nothing else changes.
#include <cstring>

#include "app/game_main.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  bool windowed = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--windowed") == 0) windowed = true;
  int code;
  {
    SdlBackend backend(windowed);
    code = GameMain(backend, argc, argv);
  }
  return code;
}
