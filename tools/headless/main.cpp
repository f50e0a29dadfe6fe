// tessaro-headless: runs the game without a display, from a script of input commands, and writes
// frames as PNG and the game's state as JSON lines. See CONTRIBUTING.md for the commands.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/main_window.h"
#include "app/resource_pack_check.h"
#include "app/puzzle_app.h"
#include "felt/felt_table.h"
#include "pack/pack_library.h"
#include "res/full_colour_picture.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "ui/photo_import_screen.h"
#include "ui/screen_util.h"
#include "script.h"
#include "state.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: tessaro-headless [--seed N] [--dir DIR] [--photo FILE]... [--555] [--frames] [--dump-frame TICK FILE.png] [--keep] SCRIPT\n"
               "  SCRIPT lines: move X Y | down X Y | up X Y | rdown X Y | rup X Y | key K | keydown K |\n"
               "                keyup K | tick N | shot FILE.png | state | puzzle NAME PACK CUT |\n"
               "                puzzle NAME PACK COUNT large (the large table's puzzle) |\n"
               "                wheel NOTCHES X Y (positive away from the player) |\n"
               "                size W H (the window's size: a Resize) |\n"
               "                close | focus 0|1 | # comment      (SCRIPT '-' reads standard input)\n"
               "  --frames prints 'frame TICK HASH' whenever a presented frame differs from the one before\n"
               "  --dump-frame writes the frame --frames would report at TICK (the first there) as PNG\n"
               "  --photo adds a photo and plays it, as the game does with files on its command line\n"
               "  --keep keeps the puzzle in DIR's resume slot and brings it back at start, as the game does\n"
               "  kill ends the process at once with SIGKILL, as a crash would\n");
  return 2;
}

bool ReadAll(const std::string& path, std::string& text) {
  if (path == "-") {
    std::ostringstream s;
    s << std::cin.rdbuf();
    text = s.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Builds a puzzle the way the new-puzzle dialog does and shows the table.
bool StartPuzzle(PuzzleApp& app, const std::string& name, const std::string& pack, const std::string& cut) {
  if (name.size() > 15 || pack.size() > 15 || cut.size() > 15) return false;
  app.table().DiscardPuzzle();
  const bool built = ui::BuildNewPuzzle(app.table(), app.settings(), name.c_str(), pack.c_str(), cut.c_str());
  if (app.menusOpen()) app.LeaveMainMenu();
  app.GoTo(Screen::Play);
  return built;
}

// Makes a large-table puzzle of the picture's full-colour entry with the game's settings. The
// table lives beside the game until the play screen takes it.
bool StartLargePuzzle(PuzzleApp& app, const std::string& name, const std::string& pack, int count,
                      std::unique_ptr<felt::FeltTable>& large) {
  Pack* p = app.packs().GetPack(pack.c_str());
  FullColourPicture picture;
  if (!p || !picture.Load(*p, name.c_str())) return false;
  const PuzzleSettings& s = app.settings();
  felt::Options options;
  options.rotationEnabled = s.rotationEnabled;
  options.joinEnabled = s.joinEnabled;
  options.turnHintLimit = s.turnHintLimit;
  options.fetchHintLimit = s.fetchHintLimit;
  RandomGenerator& random = app.random();
  const uint64_t seed = (static_cast<uint64_t>(random.Next()) << 30) ^ (static_cast<uint64_t>(random.Next()) << 15) ^
                        static_cast<uint64_t>(random.Next());
  auto table = std::make_unique<felt::FeltTable>();
  if (!table->Make(name, pack, picture.Width(), picture.Height(), count, seed, options, random)) return false;
  large = std::move(table);
  return true;
}

// FNV-1a over the frame's bytes: a stable fingerprint for comparing runs.
uint64_t FrameHash(const uint16_t* pixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels);
  for (size_t i = 0; i < size_t{kScreenWidth} * kScreenHeight * 2; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

// With --frames, reports each presented frame that differs from the last one reported; with
// --dump-frame, writes the first such frame of one tick as PNG (a failed golden case shows it).
class FrameTrace {
 public:
  FrameTrace(bool print, int64_t dumpTick, std::string dumpPath)
      : print_(print), dumpTick_(dumpTick), dumpPath_(std::move(dumpPath)) {}
  // False when the frame to dump could not be written.
  bool Check(const HeadlessBackend& backend, uint64_t tick) {
    if ((!print_ && dumpTick_ < 0) || backend.PresentCount() == presents_ || !backend.LastFrame()) return true;
    presents_ = backend.PresentCount();
    // Most presents repeat the frame before (the backend counts those that do not): hashing
    // them was most of a golden run's time.
    if (backend.ChangedPresentCount() == changed_) return true;
    changed_ = backend.ChangedPresentCount();
    uint64_t h = FrameHash(backend.LastFrame());
    if (h == last_) return true;
    last_ = h;
    if (print_)
      std::printf("frame %llu %016llx\n", static_cast<unsigned long long>(tick), static_cast<unsigned long long>(h));
    if (dumpTick_ < 0 || tick != static_cast<uint64_t>(dumpTick_)) return true;
    dumpTick_ = -1;
    dumped_ = true;
    return backend.WritePng(dumpPath_);
  }
  bool MissedDump() const { return !dumpPath_.empty() && !dumped_; }

 private:
  bool print_;
  int64_t dumpTick_;
  std::string dumpPath_;
  bool dumped_ = false;
  int presents_ = 0;
  int changed_ = -1;
  uint64_t last_ = 0;
};
}  // namespace

int main(int argc, char** argv) {
  int64_t seed = -1;
  std::string dir;
  std::string scriptPath;
  bool layout555 = false;
  bool frames = false;
  bool keep = false;
  int64_t dumpTick = -1;
  std::string dumpPath;
  std::vector<std::string> photos;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      char* end = nullptr;
      seed = std::strtoll(argv[++i], &end, 10);
      if (*end || seed < 0 || seed > 0xFFFFFFFFll) return Usage();
    } else if (arg == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg == "--photo" && i + 1 < argc) {
      photos.emplace_back(argv[++i]);
    } else if (arg == "--555") {
      layout555 = true;
    } else if (arg == "--frames") {
      frames = true;
    } else if (arg == "--dump-frame" && i + 2 < argc) {
      char* end = nullptr;
      dumpTick = std::strtoll(argv[++i], &end, 10);
      if (*end || dumpTick < 0) return Usage();
      dumpPath = argv[++i];
    } else if (arg == "--keep") {
      keep = true;
    } else if (scriptPath.empty() && (arg == "-" || arg[0] != '-')) {
      scriptPath = arg;
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();

  std::string text;
  if (!ReadAll(scriptPath, text)) {
    std::fprintf(stderr, "tessaro-headless: cannot read %s\n", scriptPath.c_str());
    return 1;
  }
  std::vector<ScriptCommand> script;
  std::string error;
  if (!ParseScript(text, script, error)) {
    std::fprintf(stderr, "tessaro-headless: %s: %s\n", scriptPath.c_str(), error.c_str());
    return 1;
  }

  // A folder named with --dir is the driver's own, to be written like a build's runnable folder.
  std::string exeDir = dir;
  if (dir.empty()) {
    exeDir = ReadExeDirectory(argv[0]);
    dir = DataFolderFor(exeDir);
  } else if (dir.back() != '/') {
    dir += '/';
    exeDir = dir;
  }
  std::string damaged;
  if (!CheckResourcePack(dir, damaged)) {
    std::fprintf(stderr, "tessaro-headless: %s\n", damaged.c_str());
    return 1;
  }
  HeadlessBackend backend;
  if (layout555) backend.SetMasks(PixelMasks{0x7C00, 0x03E0, 0x001F});
  // As the game: a file-size limit fails a write (EFBIG, told) instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // The same folder to write in as the game's: its own when it may be written, else the player's.
  const std::string writable = WritableFolderFor(dir, exeDir);
  if (writable.empty()) {
    std::fprintf(stderr, "tessaro-headless: no folder to write in: %s may not be written and HOME names none\n",
                 dir.c_str());
    return 1;
  }
  std::unique_ptr<PuzzleApp> app = InitApplication(backend, StartOptions{GameFolders{dir, writable}, seed, std::move(photos), keep});
  if (!app) {
    ExitApplication(std::move(app));
    return 1;
  }

  int status = 0;
  bool open = true;
  FrameTrace trace(frames, dumpTick, dumpPath);
  auto check = [&](uint64_t tick) {
    if (trace.Check(backend, tick)) return;
    std::fprintf(stderr, "tessaro-headless: cannot write the frame of tick %llu to %s\n",
                 static_cast<unsigned long long>(tick), dumpPath.c_str());
    status = 1;
  };
  uint64_t ticks = 0;
  bool sized = false;  // the state line tells the window's size once a script set one
  std::unique_ptr<felt::FeltTable> large;
  for (const ScriptCommand& c : script) {
    switch (c.kind) {
      case ScriptCommand::Move: backend.MouseMove(c.a, c.b); break;
      case ScriptCommand::Down: backend.LeftDown(c.a, c.b); break;
      case ScriptCommand::Up: backend.LeftUp(c.a, c.b); break;
      case ScriptCommand::RDown: backend.RightDown(c.a, c.b); break;
      case ScriptCommand::RUp: backend.RightUp(c.a, c.b); break;
      case ScriptCommand::Wheel: backend.Wheel(c.wheel, c.a, c.b); break;
      case ScriptCommand::Key:
        backend.KeyDown(c.key);
        open = ProcessPendingEvents(*app);
        if (open) backend.KeyUp(c.key);
        break;
      case ScriptCommand::KeyDown: backend.KeyDown(c.key); break;
      case ScriptCommand::KeyUp: backend.KeyUp(c.key); break;
      case ScriptCommand::Close: backend.Close(); break;
      case ScriptCommand::Focus: backend.Focus(c.a != 0); break;
      case ScriptCommand::Kill:
        std::fflush(stdout);
        raise(SIGKILL);
        break;
      case ScriptCommand::Tick:
        for (int i = 0; i < c.a && open; ++i) {
          backend.FireTimer();
          open = ProcessPendingEvents(*app);
          check(++ticks);
        }
        break;
      case ScriptCommand::Shot:
        if (!backend.WritePng(c.words[0])) {
          std::fprintf(stderr, "tessaro-headless: line %d: no frame to write to %s\n", c.line, c.words[0].c_str());
          status = 1;
        }
        break;
      case ScriptCommand::State:
        std::printf("%s\n", StateJson(*app, large.get(), sized).c_str());
        break;
      case ScriptCommand::Size:
        backend.SetWindowSize(c.a, c.b);
        sized = true;
        break;
      case ScriptCommand::Puzzle:
        if (c.words.size() == 4) {
          if (!StartLargePuzzle(*app, c.words[0], c.words[1], c.a, large)) {
            std::fprintf(stderr, "tessaro-headless: line %d: cannot build a large puzzle of %d pieces of %s from %s\n",
                         c.line, c.a, c.words[0].c_str(), c.words[1].c_str());
            status = 1;
          }
          break;
        }
        large.reset();
        if (!StartPuzzle(*app, c.words[0], c.words[1], c.words[2])) {
          std::fprintf(stderr, "tessaro-headless: line %d: cannot build the puzzle %s from %s with the cut %s\n",
                       c.line, c.words[0].c_str(), c.words[1].c_str(), c.words[2].c_str());
          status = 1;
        }
        break;
    }
    if (open) open = ProcessPendingEvents(*app);
    check(ticks);
    if (!open || status != 0) break;
  }
  std::fflush(stdout);
  CloseMainWindow(*app);
  ExitApplication(std::move(app));
  std::printf("%s\n", open ? "end of script" : "window closed");
  if (trace.MissedDump()) {
    std::fprintf(stderr, "tessaro-headless: no new frame at tick %lld to write to %s\n",
                 static_cast<long long>(dumpTick), dumpPath.c_str());
    status = 1;
  }
  if (backend.ChangesMissed() > 0) {
    // A presenter that trusts the changes it is told would have shown a stale frame.
    std::fprintf(stderr, "tessaro-headless: %d frames changed outside the changes they were presented with\n",
                 backend.ChangesMissed());
    status = 1;
  }
  return status;
}
