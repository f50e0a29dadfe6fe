// Nothing the player does is lost: the resume slot that brings the table back after any end of
// the game, the save made before another puzzle takes the table, and saves that fail, clash or
// are interrupted, each told by a notice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "app/resume_slot.h"
#include "game_harness.h"
#include "game_steps.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "puzzle_fixture.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"
#include "ui/saved_list.h"

using namespace savetest;

namespace {
const std::string kDriver = std::string(TESSARO_GAME_DIR) + "/tessaro-headless";

std::string Notice(const PuzzleApp& app) {
  const char* notice = app.display().Notices().Current();
  return notice ? notice : "";
}

// The fingerprint of the puzzle kept in the folder's slot, or 0 when there is none that opens.
// Opening it needs its picture's pack: the test opens the folder's packs.
uint64_t KeptFingerprint(const std::string& folder) {
  PackLibrary packs(folder.c_str());
  LoadedPuzzle loaded;
  if (LoadSavedPuzzle(folder + ResumeSlot::kFileName, &packs, loaded) != LoadFailure::None) return 0;
  PuzzleSettings settings;
  RandomGenerator random;
  PuzzleTable table{settings, random, &packs};
  if (!PlaceLoadedPuzzle(loaded, table)) return 0;
  uint64_t f = ResumeSlot::Fingerprint(table);
  table.DestroyGroups();
  return f;
}

// A game on a scratch folder that keeps its puzzle, as the real game does, with a puzzle started.
struct KeepingGame {
  GameFolder folder;
  GameHarness game;
  PuzzleApp* app = nullptr;
  void Start(int64_t seed = 7) {
    game.KeepPuzzles(true);
    ASSERT_TRUE(game.Start(folder.Path(), seed));
    app = &game.app();
    game.Tick();
    StartPuzzle(game);
  }
  // Takes the active group and holds it, the button down.
  void Grab(int& x, int& y) {
    ASSERT_TRUE(PointOnGroup(*app, app->table().Loose(0), x, y));
    game.Move(x, y);
    game.Down(x, y);
  }
};

// Every tick of a drag changes the table, so the slot never settles: what it holds is at most
// the delay behind the table. Once the table stands still it is kept within a few ticks.
TEST(ResumeSlot, ContinuousPlayIsKeptWithinFiveSeconds) {
  KeepingGame g;
  g.Start();
  int x = 0, y = 0;
  g.Grab(x, y);
  std::vector<uint64_t> history;
  int worstLag = 0;
  for (int tick = 0; tick < 240; ++tick) {
    g.game.Move(x + tick % 60, y + (tick / 60) % 2);
    g.game.Tick();
    history.push_back(ResumeSlot::Fingerprint(g.app->table()));
    const uint64_t kept = KeptFingerprint(g.folder.Path());
    if (tick < ResumeSlot::kMaxDelayTicks) continue;
    auto at = std::find(history.rbegin(), history.rend(), kept);
    ASSERT_NE(at, history.rend()) << "the slot holds a table that never was, at tick " << tick;
    worstLag = std::max(worstLag, static_cast<int>(at - history.rbegin()));
  }
  EXPECT_LE(worstLag, ResumeSlot::kMaxDelayTicks);
  EXPECT_GE(worstLag, ResumeSlot::kMaxDelayTicks - 1) << "a drag writes only when the delay runs out";
  std::printf("most ticks of play the slot was behind during a drag: %d\n", worstLag);
  g.game.Up(x + 5, y);
  g.game.Tick(ResumeSlot::kSettleTicks + 1);
  EXPECT_EQ(KeptFingerprint(g.folder.Path()), ResumeSlot::Fingerprint(g.app->table()));
}

TEST(ResumeSlot, FocusLossAndQuittingKeepTheTableAtOnce) {
  KeepingGame g;
  g.Start();
  int x = 0, y = 0;
  g.Grab(x, y);
  g.game.Move(x + 30, y + 20);
  g.game.Up(x + 30, y + 20);
  g.game.Focus(false);
  EXPECT_EQ(KeptFingerprint(g.folder.Path()), ResumeSlot::Fingerprint(g.app->table()));
  g.game.Focus(true);
  FetchHint(g.game);
  const uint64_t before = ResumeSlot::Fingerprint(g.app->table());
  g.game.Stop();  // the window closes in the same tick as the change
  EXPECT_EQ(KeptFingerprint(g.folder.Path()), before);
}

// The picture's fingerprint lies beside the slot: written with the first table of a picture and
// again only for another picture. A slot kept before there were fingerprints still comes back,
// and gets one with its next write.
TEST(ResumeSlot, ThePicturesFingerprintIsKeptBesideTheSlotOncePerPicture) {
  const auto inode = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const auto stored = [](const std::string& folder) {
    uint64_t f = 0;
    return ReadFingerprintFile(folder + ResumeSlot::kFileName, f) ? f : uint64_t{0};
  };
  KeepingGame g;
  g.Start();
  const std::string side = g.folder / (std::string(ResumeSlot::kFileName) + ".prf");
  g.game.Tick(ResumeSlot::kSettleTicks + 1);
  const uint64_t first = PictureFingerprint(g.app->table().Picture(), g.app->display().Layout());
  EXPECT_EQ(stored(g.folder.Path()), first);
  const ino_t written = inode(side);
  const std::vector<uint8_t> slot = ReadBytes(g.folder / ResumeSlot::kFileName);
  FetchHint(g.game);
  g.game.Tick(ResumeSlot::kSettleTicks + 1);
  EXPECT_NE(ReadBytes(g.folder / ResumeSlot::kFileName), slot);
  EXPECT_EQ(inode(side), written) << "the same picture: its fingerprint is not written again";
  StartPuzzle(g.game, "8x6", 1);
  g.game.Tick(ResumeSlot::kSettleTicks + 1);
  const uint64_t second = PictureFingerprint(g.app->table().Picture(), g.app->display().Layout());
  EXPECT_NE(second, first);
  EXPECT_EQ(stored(g.folder.Path()), second);
  g.game.Stop();

  ASSERT_TRUE(DeleteFile(side));
  GameHarness again;
  again.KeepPuzzles(true);
  ASSERT_TRUE(again.Start(g.folder.Path(), 7));
  ASSERT_TRUE(again.app().table().HasPuzzle());
  again.Key(Key::Escape);  // from the menu it comes back under, to the puzzle
  ASSERT_EQ(again.app().screen(), Screen::Play);
  FetchHint(again);
  again.Tick(ResumeSlot::kSettleTicks + 1);
  EXPECT_EQ(stored(g.folder.Path()), second);
}

TEST(ResumeSlot, QuitWithoutSavingAndASolvedPuzzleEmptyTheSlot) {
  {
    KeepingGame g;
    g.Start();
    FetchHint(g.game);
    g.game.Tick(ResumeSlot::kSettleTicks + 1);
    ASSERT_TRUE(FileExists(g.folder / ResumeSlot::kFileName));
    g.game.Key(Key::Escape);  // the exit confirmation
    ASSERT_EQ(g.app->screen(), Screen::Exit);
    g.game.ClickOn(g.app->res().exitno, GameHarness::Aim::Opaque, true, false);
    EXPECT_TRUE(g.game.Closed());
    g.game.Stop();
    EXPECT_FALSE(FileExists(g.folder / ResumeSlot::kFileName));
    EXPECT_FALSE(FileExists(g.folder / (std::string(ResumeSlot::kFileName) + ".prt"))) << "nor its time";
    EXPECT_FALSE(FileExists(g.folder / (std::string(ResumeSlot::kFileName) + ".prf"))) << "nor its picture";
  }
  KeepingGame g;
  g.Start();
  g.game.Tick(ResumeSlot::kSettleTicks + 1);
  ASSERT_TRUE(FileExists(g.folder / ResumeSlot::kFileName));
  g.game.Key(Key::A);
  for (int i = 0; i < 20000 && !g.game.app().table().Solved(); ++i) g.game.Tick();
  ASSERT_TRUE(g.game.app().table().Solved());
  g.game.Tick();
  EXPECT_FALSE(FileExists(g.folder / ResumeSlot::kFileName));
  g.game.Stop();
  EXPECT_FALSE(FileExists(g.folder / ResumeSlot::kFileName)) << "a solved puzzle is not brought back";
}

// The JSON value of `key` in a state line (a number, string, or array), as text.
std::string Field(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  size_t at = line.find(k);
  if (at == std::string::npos) return "<none>";
  at += k.size();
  size_t end = at;
  int depth = 0;
  bool quoted = false;
  for (; end < line.size(); ++end) {
    char c = line[end];
    if (quoted) {
      if (c == '\\') {
        ++end;
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) break;
  }
  return line.substr(at, end - at);
}

// Runs the driver on the folder with the script; the state lines it printed, and how it ended.
std::vector<std::string> RunDriver(const std::string& folder, const std::string& script, int& status,
                                   const std::string& options = "--keep", const std::string& shellPrefix = "") {
  const std::string scriptPath = folder + "script.txt";
  std::ofstream(scriptPath) << script;
  const std::string command = shellPrefix + kDriver + " " + options + " --seed 11 --dir " + folder + " " + scriptPath + " 2>&1";
  std::vector<std::string> lines;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return lines;
  char buffer[1 << 16];
  std::string all;
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) all.append(buffer, n);
  status = pclose(p);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  std::filesystem::remove(scriptPath);
  return lines;
}

std::vector<std::string> States(const std::vector<std::string>& lines) {
  std::vector<std::string> states;
  for (const std::string& l : lines)
    if (!l.empty() && l[0] == '{') states.push_back(l);
  return states;
}

std::vector<std::string> Listing(const std::string& folder);

// Under a file-size limit (ulimit -f) the game is not ended by SIGXFSZ: the slot's write fails, the
// player is told why, and no partial file is left.
TEST(ResumeSlot, AFileSizeLimitIsToldAndLeavesNoPartialFile) {
  GameFolder folder;
  const std::vector<std::string> before = Listing(folder.Path());
  int status = 0;
  const std::vector<std::string> states = States(RunDriver(folder.Path(),
                                                           "tick 2\n"
                                                           "puzzle \"Coral reef\" tessaro.yav 8x6\n"
                                                           "tick 2\nkey g\ntick 10\nstate\n",
                                                           status, "--keep", "ulimit -f 1; "));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(Field(states[0], "notice"), "\"Your puzzle cannot be kept: the file is too large\"");
  EXPECT_EQ(Listing(folder.Path()), before);
}

// A puzzle in play, the process killed by SIGKILL more than the delay after the last change:
// started again, the same puzzle lies on the table with the menu over it, and Escape goes on.
TEST(ResumeSlot, AKilledGameComesBackWithTheSamePuzzleUnderTheMenu) {
  GameFolder folder;
  int status = 0;
  const std::vector<std::string> first = States(RunDriver(folder.Path(),
                                                          "tick 2\n"
                                                          "puzzle \"Coral reef\" tessaro.yav 8x6\n"
                                                          "tick 2\n"
                                                          "move 300 300\ndown 300 300\nmove 200 520\ntick\nup 200 520\n"
                                                          "key g\ntick 30\nkey r\ntick 30\n"
                                                          "tick 77\nstate\nkill\n",
                                                          status));
  // The shell that ran it reports the signal as 128 + its number.
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
              (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Field(first[0], "screen"), "\"play\"");

  const std::vector<std::string> again = States(RunDriver(folder.Path(), "tick\nstate\nkey esc\ntick\nstate\n", status));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(Field(again[0], "screen"), "\"menu\"");
  EXPECT_EQ(Field(again[0], "notice"), "\"Your puzzle was kept\"");
  for (const char* key : {"puzzleName", "puzzlePack", "groups", "trayRect", "trayCount", "looseCount",
                          "fetchHintsUsed", "turnHintsUsed", "fetchHintLimit", "turnHintLimit", "noGame"})
    EXPECT_EQ(Field(again[0], key), Field(first[0], key)) << key;
  EXPECT_EQ(Field(again[1], "screen"), "\"play\"");
  EXPECT_EQ(Field(again[1], "groups"), Field(first[0], "groups"));
}

// New puzzle and Open over a puzzle in progress save it first, under its name, and say so.
TEST(KeepBeforeReplacing, NewPuzzleAndOpenSaveThePuzzleInProgress) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 5));
  PuzzleApp& app = game.app();
  game.Tick();
  StartPuzzle(game, "8x6", 0);
  const std::string first = app.table().PuzzleName();
  FetchHint(game);
  const std::string firstTable = Dump(app);
  StartPuzzle(game, "8x6", 1);
  const std::string second = app.table().PuzzleName();
  ASSERT_NE(second, first);
  EXPECT_EQ(Notice(game.app()), "Your puzzle was saved as " + first);
  FetchHint(game);
  const std::string secondTable = Dump(app);

  // Open the first one again: the second goes into the list first.
  game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
  game.Tick();
  game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.saved().count, 1);
  EXPECT_EQ(std::string(app.saved().sel->name), first);
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(Dump(app), firstTable);
  EXPECT_EQ(Notice(game.app()), "Your puzzle was saved as " + second);

  BuildSavedList(app.saved(), folder.Path());
  std::vector<std::string> names;
  for (SavedEntry* e = app.saved().head; e; e = e->next) names.push_back(e->name);
  app.saved().Free();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::min(first, second), std::max(first, second)}));
  LoadedPuzzle loaded;
  EXPECT_EQ(LoadSavedPuzzle(folder / (second + ".prp"), &app.packs(), loaded), LoadFailure::None);
  auto fresh = std::make_unique<PuzzleApp>(GameServices{GameFolders::In(folder.Path())});
  ASSERT_TRUE(PlaceLoadedPuzzle(loaded, fresh->table()));
  EXPECT_EQ(Dump(*fresh), secondTable);
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save on a disk that fills up, and in a folder that cannot be written: the notice says why,
// the old files stay as they were, and no new file is left. A new puzzle over the one that could
// not be saved is refused: the table stays as it was, and the player is told why.
TEST(KeepBeforeReplacing, AFailedSaveSaysWhyAndLeavesTheOldFiles) {
  GameFolder folder;
  std::string name;
  {
    GameHarness game;
    ASSERT_TRUE(game.Start(folder.Path(), 5));
    game.Tick();
    StartPuzzle(game);
    name = game.app().table().PuzzleName();
    SaveThroughTheMenu(game);
    EXPECT_EQ(Notice(game.app()), "Saved: " + name);
  }
  const std::vector<uint8_t> prp = ReadBytes(folder / (name + ".prp")), prv = ReadBytes(folder / (name + ".prv"));
  const std::vector<std::string> before = Listing(folder.Path());

  struct Case {
    const char* what;
    const char* reason;
  } cases[] = {{"file-size limit", "the file is too large"}, {"read-only folder", "the folder cannot be written"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool readOnly = std::string(c.what) == "read-only folder";
    if (readOnly) {
      ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (readOnly && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(5);
      if (!readOnly) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      GameHarness game;
      if (!game.Start(folder.Path(), 5)) _exit(6);
      game.Tick();
      StartPuzzle(game);
      FetchHint(game);
      SaveThroughTheMenu(game);
      const bool told = Notice(game.app()) == std::string("Not saved: ") + c.reason;
      if (!told) std::fprintf(stderr, "notice: %s\n", Notice(game.app()).c_str());

      PuzzleApp& app = game.app();
      const std::string table = Dump(app);
      game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
      game.Tick();
      game.ClickOn(app.res().k_new, GameHarness::Aim::Opaque, true, false);
      if (app.pictures().sel && app.pictures().sel->next) {
        app.pictures().sel = app.pictures().sel->next;
        app.pictures().selIndex = 1;
      }
      game.ClickOn(app.res().n_open, GameHarness::Aim::Opaque, true, false);
      const bool kept = app.screen() == Screen::NewPuzzle && Dump(app) == table &&
                        Notice(game.app()) == std::string("Your puzzle could not be saved: ") + c.reason;
      if (!kept) std::fprintf(stderr, "after New: notice %s\n", Notice(game.app()).c_str());
      game.Stop();
      _exit(!told ? 3 : !kept ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(folder.Path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(folder / (name + ".prp")), prp);
    EXPECT_EQ(ReadBytes(folder / (name + ".prv")), prv);
    EXPECT_EQ(Listing(folder.Path()), before);
  }
}

// Two games saving the same puzzle into one folder 50 times at once (their saves overlap all
// along): every file on disk opens, and no temporary file is left.
TEST(KeepBeforeReplacing, TwoProcessesSavingAtOnceLeaveOnlyFilesThatOpen) {
  GameFolder folder;
  std::string script = "tick 2\npuzzle \"Coral reef\" tessaro.yav 8x6\ntick 2\n";
  for (int i = 0; i < 50; ++i) {
    script += "move 20 18\ndown 20 18\nup 20 18\ntick\n";      // Menu
    script += "move 416 276\ndown 416 276\nup 416 276\ntick\n";  // Save
    script += "move 524 251\ndown 524 251\nup 524 251\ntick\n";  // Save in the dialog
    script += "key g\ntick\n";
  }
  script += "state\n";
  const std::string scriptPath = folder / "saves.txt";
  std::ofstream(scriptPath) << script;
  std::vector<FILE*> runs;
  for (int i = 0; i < 2; ++i) {
    const std::string command = kDriver + " --seed " + std::to_string(20 + i) + " --dir " + folder.Path() + " " +
                                scriptPath + " 2>&1";
    runs.push_back(popen(command.c_str(), "r"));
    ASSERT_NE(runs.back(), nullptr);
  }
  for (FILE* p : runs) {
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"notice\":\"Saved: Coral reef\""), std::string::npos) << out.substr(0, 400);
  }
  EXPECT_TRUE(FindFiles(folder.Path(), kTemporarySuffix).empty());
  ASSERT_TRUE(FileExists(folder / "Coral reef.prp"));
  GameHarness game;  // opening a save takes the game's packs and display layout
  ASSERT_TRUE(game.Start(folder.Path()));
  for (const std::string& file : FindFiles(folder.Path(), ".prp")) {
    LoadedPuzzle loaded;
    EXPECT_EQ(LoadSavedPuzzle(folder / file, &game.app().packs(), loaded), LoadFailure::None) << file;
  }
  for (const std::string& file : FindFiles(folder.Path(), ".prv")) {
    BlockFile in(folder / file, BlockFile::Mode::Read);
    std::vector<uint16_t> pixels(saved_puzzle::kPreviewPixels);
    EXPECT_TRUE(ReadPreviewFile(in, pixels.data(), game.app().display().Layout())) << file;
  }
}

// A game's own pack that is missing, empty, cut short, with a bad directory, without an entry the
// screens need, or damaged where it still unpacks: the driver says which file and to reinstall,
// and ends with status 1.
TEST(ResourcePack, ADamagedPintStopsTheGameWithAMessage) {
  const std::vector<uint8_t> pint = ReadBytes(GameDataDir() + "pint");
  ASSERT_GT(pint.size(), 4096u);
  std::vector<uint8_t> badDirectory = pint;
  for (size_t i = 16; i < 40; ++i) badDirectory[i] ^= 0x5A;  // the header's directory fields
  // The game's pack made again without a button the menu needs, and with that button empty.
  auto without = [](const char* dropped, bool empty) {
    Pack real;
    EXPECT_TRUE(real.Open((GameDataDir() + "pint").c_str(), 0));
    PackWriter writer;
    for (int i = 0; i < real.EntryCount(); ++i) {
      const std::string name = real.Entry(i).name;
      uint32_t tag = 0, size = 0;
      const uint8_t* data = real.GetEntry(name.c_str(), tag, &size);
      if (name == dropped) {
        if (empty) writer.AddEntry(name, real.Entry(i).tag, {});
        if (data) real.ReleaseEntry(name.c_str());
        continue;
      }
      if (!data) continue;
      writer.AddEntry(name, real.Entry(i).tag, std::span<const uint8_t>(data, size));
      real.ReleaseEntry(name.c_str());
    }
    return writer.Bytes();
  };
  // Damage that still unpacks: the first frame of the menu's New button zeroed (the game started
  // without the button), and one stored byte of the table's background changed.
  const uint64_t origin = ReadLe32(pint.data() + 36);
  auto damaged = [&](const char* entry, bool firstFrame) {
    Pack real;
    EXPECT_TRUE(real.Open((GameDataDir() + "pint").c_str(), 0));
    std::vector<uint8_t> bytes = pint;
    for (int i = 0; i < real.EntryCount(); ++i) {
      const PackEntry& e = real.Entry(i);
      if (std::string(e.name) != entry) continue;
      uint32_t tag = 0, size = 0;
      const uint8_t* data = real.GetEntry(entry, tag, &size);
      EXPECT_TRUE(data && size >= 24);
      if (!data || size < 24) break;
      const uint64_t at = origin + (firstFrame ? ReadLe32(data + 12) : e.dataOffset);
      const uint32_t stored = firstFrame ? ReadLe32(data + 20) : e.storedSize;
      real.ReleaseEntry(entry);
      EXPECT_LE(at + stored, bytes.size());
      if (firstFrame)
        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + stored), 0);
      else
        bytes[at + stored / 2] ^= 0x10;
      break;
    }
    EXPECT_NE(bytes, pint) << entry;
    return bytes;
  };
  struct Case {
    const char* what;
    bool present;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"the first frame of a button zeroed", true, damaged("k_new", true)},
      {"a byte of a picture changed", true, damaged("mainfon", false)},
      {"missing", false, {}},
      {"empty", true, {}},
      {"cut short", true, std::vector<uint8_t>(pint.begin(), pint.begin() + static_cast<long>(pint.size() / 3))},
      {"bad directory", true, badDirectory},
      {"a required entry missing", true, without("k_new", false)},
      {"a required entry that does not load", true, without("8x6", true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    std::filesystem::remove(folder / "pint");
    if (c.present) WriteBytes(folder / "pint", c.bytes);
    int status = 0;
    std::vector<std::string> lines = RunDriver(folder.Path(), "tick\nstate\n", status, "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(folder / "pint"), std::string::npos) << lines[0];
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_NE(all.find("Please reinstall Tessaro."), std::string::npos) << all;
    EXPECT_TRUE(States(lines).empty());
  }
}
}  // namespace
