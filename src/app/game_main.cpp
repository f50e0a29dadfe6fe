// The game's entry on the installed backend.
#include "app/game_main.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/puzzle_app.h"
#include "app/resource_pack_check.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "ui/photo_import_screen.h"

namespace {
// One game per folder: two would write the same saves. The lock dies with the process, so a
// crash never leaves it stuck.
bool TakeFolderLock(const std::string& folder, int& fd) {
  fd = LockDirectory(folder);
  if (fd != -1) return true;  // held, or a folder we cannot write, which the game copes with
  std::string text = "Tessaro is already running with the folder " + folder +
                     ".\nClose the other copy first.";
  Platform().MessageBox(text.c_str(), "Tessaro");
  return false;
}

// A lost display ends the process from inside the window system's library (exit with status 1);
// the table still in memory is kept on the way out.
void KeepTableAtExit() {
  if (PuzzleApp* app = LiveApp(); app && app->window.running) app->resume.WriteNow(*app);
}

// A closed terminal or session (SIGHUP) ends the game as SIGTERM does: through the window's end,
// which keeps the table. Only the signal is re-raised here; nothing else is safe in a handler.
void HangUp(int) { raise(SIGTERM); }
}  // namespace

int GameMain(int argc, char** argv) {
  const std::string folder = ReadDataFolder(argc > 0 ? argv[0] : "");
  // Decided once: everything the game writes goes here, its data is read from `folder`.
  const std::string writable = WritableFolderFor(folder);
  // Every other word that is no option names a photo to add and play ("Open with").
  std::vector<std::string> photos;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') photos.emplace_back(argv[i]);
  SetPhotosToOpen(std::move(photos));
  int lock = -1;
  if (!TakeFolderLock(writable, lock)) return 1;
  std::string damaged;
  if (!CheckResourcePack(folder, damaged)) {
    Platform().MessageBox(damaged.c_str(), "Tessaro");
    if (lock >= 0) ::close(lock);
    return 1;
  }
  int code = 1;
  KeepPuzzles = true;
  if (InitApplication(folder.c_str(), -1, writable.c_str())) {
    // Only this process uses the folder now: what an interrupted save left behind can go.
    RemoveLeftoverTemporaries(DataDirectory);
    TheApp().window.running = true;
    std::atexit(KeepTableAtExit);
    std::signal(SIGHUP, HangUp);
    code = RunEventLoop();
    TheApp().window.running = false;
  }
  ExitApplication();
  if (lock >= 0) ::close(lock);
  return code;
}
