// The game's entry on the backend it is given.
#include "app/game_main.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/puzzle_app.h"
#include "app/resource_pack_check.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {
// One game per folder: two would write the same saves. The lock dies with the process, so a
// crash never leaves it stuck. A lock that cannot be taken at all (a folder or a link in its place)
// counts as held: running unlocked could let two copies write the same saves.
bool TakeFolderLock(Backend& backend, const std::string& folder, int& fd) {
  fd = LockDirectory(folder);
  if (fd >= 0) return true;
  const int error = errno;
  std::string text = fd == -1 ? "Tessaro is already running with the folder " + folder + ".\nClose the other copy first."
                              : "Tessaro cannot lock its folder " + folder + ": " + folder + "tessaro.lock " +
                                    (error == EINVAL ? "is not a plain file" : std::strerror(error)) +
                                    ".\nRemove it, or close the copy that uses it.";
  backend.MessageBox(text.c_str(), "Tessaro");
  return false;
}

// The folders of this run: the data is read from `data`; everything is written in `writable`,
// never in an installed data folder. False, after telling the player, when there is nowhere to
// write: playing on would lose every save.
bool FindFolders(Backend& backend, const char* argv0, std::string& data, std::string& writable) {
  const std::string exe = ReadExeDirectory(argv0);
  data = DataFolderFor(exe);
  writable = WritableFolderFor(data, exe);
  if (!writable.empty()) return true;
  const std::string text = "Tessaro has no folder to keep your puzzles in: " + data +
                           " is not to be written, and neither XDG_DATA_HOME nor HOME names a folder where "
                           "tessaro/ can be made.\nSet HOME to your home folder and start it again.";
  backend.MessageBox(text.c_str(), "Tessaro");
  return false;
}

// A file-size limit (ulimit -f) would end the game by a signal in the middle of a write, leaving
// no word and a partial file; ignored, the write fails with EFBIG and the game says why.
void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

// Only this process uses the folder now: what an interrupted write left behind can go, in the
// folder and in the photos' folder under it.
void RemoveLeftovers(const std::string& folder) {
  RemoveLeftoverTemporaries(folder);
  RemoveLeftoverTemporaries(folder + "Pictures/");
}

// Between start-up and the end of the loop: the game object that holds the table (atexit gives
// its handlers no context).
PuzzleApp* Running = nullptr;

// A lost display ends the process from inside the window system's library (exit with status 1);
// the table still in memory is kept on the way out.
void KeepTableAtExit() {
  if (Running) Running->resume().WriteNow(*Running);
}

// A closed terminal or session (SIGHUP) ends the game as SIGTERM does: through the window's end,
// which keeps the table. Only the signal is re-raised here; nothing else is safe in a handler.
void HangUp(int) { raise(SIGTERM); }
}  // namespace

int GameMain(Backend& backend, int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  // Decided once: everything the game writes goes to `writable`, its data is read from `folder`.
  std::string folder, writable;
  if (!FindFolders(backend, argc > 0 ? argv[0] : "", folder, writable)) return 1;
  // Every other word that is no option names a photo to add and play ("Open with").
  std::vector<std::string> photos;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') photos.emplace_back(argv[i]);
  int lock = -1;
  if (!TakeFolderLock(backend, writable, lock)) return 1;
  RemoveLeftovers(writable);
  std::string damaged;
  if (!CheckResourcePack(folder, damaged)) {
    backend.MessageBox(damaged.c_str(), "Tessaro");
    if (lock >= 0) ::close(lock);
    return 1;
  }
  int code = 1;
  std::unique_ptr<PuzzleApp> app =
      InitApplication(backend, StartOptions{GameFolders{folder, writable}, -1, std::move(photos), /*keepPuzzles=*/true});
  if (app) {
    Running = app.get();
    std::atexit(KeepTableAtExit);
    std::signal(SIGHUP, HangUp);
    code = RunEventLoop(*app);
    Running = nullptr;
  }
  ExitApplication(std::move(app));
  if (lock >= 0) ::close(lock);
  return code;
}
