// The game's entry on the installed backend.
#include "app/game_main.h"

#include "app/main_window.h"
#include "platform/files.h"

int GameMain(int argc, char** argv) {
  if (!InitApplication(ReadDataFolder(argc > 0 ? argv[0] : "").c_str(), -1)) {
    ExitApplication();
    return 1;
  }
  int code = RunMessageLoop();
  ExitApplication();
  return code;
}
