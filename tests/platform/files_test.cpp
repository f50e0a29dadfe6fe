// File services: the executable's folder from a command line, wildcard listings, safe replacement,
// whole-file reads and descriptors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "platform/files.h"

namespace {
// A fresh folder under the system's temporary folder, removed with its files afterwards.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/tessaro-files-XXXXXX";
    path_ = mkdtemp(pattern) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void Touch(const std::string& path, const std::string& contents = "x") { std::ofstream(path) << contents; }

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ExeDirectoryFromCommandLine, Cases) {
  struct Case {
    const char* line;
    const char* folder;
  } cases[] = {
      {"\"/opt/games/tessaro/tessaro\" --windowed /tmp/x", "/opt/games/tessaro/"},
      {"\"/opt/my games/tessaro\"", "/opt/my games/"},
      {"\"tessaro\" /tmp/arg", ""},  // the quoted program has no folder; arguments do not count
      {"\"/opt/unclosed/tessaro", "/opt/unclosed/"},
      {"tessaro", ""},
      {"tessaro --data /srv/puzzles/pack.yav", "tessaro --data /srv/puzzles/"},  // up to the last '/' of the line
      {"/usr/games/tessaro", "/usr/games/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExeDirectoryFromCommandLine(c.line), c.folder) << c.line;
}

TEST(ReadExeDirectory, IsTheFolderOfTheRunningExecutable) {
  std::string folder = ReadExeDirectory("ignored/argv0");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(folder + "test_platform", std::string(self, static_cast<size_t>(n)));
}

// The build's runnable folder holds the data beside the executable; an install puts the executable
// in PREFIX/games or PREFIX/bin and the data in PREFIX/share/tessaro.
TEST(DataFolderFor, BesideTheExecutableElseTheInstalledShareFolder) {
  TempFolder root;
  for (const char* dir : {"run", "usr", "usr/games", "usr/bin", "usr/share", "usr/share/tessaro", "both",
                          "both/games", "both/share", "both/share/tessaro", "bare", "bare/games"})
    ASSERT_TRUE(MakeDirectory(root / dir)) << dir;
  for (const char* file : {"run/pint", "usr/share/tessaro/pint", "both/games/pint", "both/share/tessaro/pint"})
    Touch(root / file);
  struct Case {
    const char* exe;
    const char* data;
  } cases[] = {
      {"run/", "run/"},
      {"usr/games/", "usr/share/tessaro/"},
      {"usr/bin/", "usr/share/tessaro/"},
      {"both/games/", "both/games/"},  // data beside the executable wins
      {"bare/games/", "bare/games/"},  // no data anywhere: the executable's own folder
  };
  for (const Case& c : cases) EXPECT_EQ(DataFolderFor(root / c.exe), root / c.data) << c.exe;
  EXPECT_EQ(DataFolderFor(""), "");
  EXPECT_EQ(DataFolderFor("/"), "/");
}

// The game's own folder is written when it may be (by its bits, even for root); an installed data
// folder never, however writable; else the player's folder, made with its parents under an
// existing home; nowhere at all when there is none, rather than a folder judged unwritable.
TEST(WritableFolderFor, TheGameFolderWhenItsOwnAndWritableElseThePlayersElseNone) {
  TempFolder root;
  for (const char* dir : {"game", "locked", "home", "usr", "usr/games", "usr/share", "usr/share/tessaro"})
    ASSERT_TRUE(MakeDirectory(root / dir)) << dir;
  ASSERT_EQ(chmod((root / "locked").c_str(), 0555), 0);
  const std::string unset = "(unset)";
  struct Case {
    const char* folder;
    const char* exe;
    std::string xdg;
    std::string home;
    std::string expected;
  } cases[] = {
      {"game/", "game/", unset, unset, root / "game/"},
      {"locked/", "locked/", unset, root / "home", root / "home/.local/share/tessaro/"},
      {"locked/", "locked/", root / "xdg/deep/", root / "home", root / "xdg/deep/tessaro/"},
      {"locked/", "locked/", "relative/xdg", root / "home", root / "home/.local/share/tessaro/"},  // ignored
      {"usr/share/tessaro/", "usr/games/", unset, root / "home", root / "home/.local/share/tessaro/"},
      {"missing/", "missing/", unset, root / "home", root / "home/.local/share/tessaro/"},
      // Nowhere to go: no player's folder, not even the locked or installed one.
      {"locked/", "locked/", unset, unset, ""},
      {"usr/share/tessaro/", "usr/games/", unset, unset, ""},
      {"usr/share/tessaro/", "usr/games/", unset, root / "no-such-home", ""},
      {"usr/share/tessaro/", "usr/games/", root / "usr/share", unset, ""},  // that is the data itself
  };
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    c.xdg != unset ? setenv("XDG_DATA_HOME", c.xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    c.home != unset ? setenv("HOME", c.home.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ(WritableFolderFor(root / c.folder, root / c.exe), c.expected)
        << c.folder << " " << c.xdg << " " << c.home;
    struct stat st;
    if (!c.expected.empty()) {
      EXPECT_TRUE(stat(c.expected.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(root / "no-such-home")) << "a missing home is not made";
  unsetenv("XDG_DATA_HOME");
  savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
  chmod((root / "locked").c_str(), 0755);
}

TEST(FindFiles, MatchesTheExtensionIgnoringCaseAndSorts) {
  TempFolder dir;
  ASSERT_FALSE(dir.path().empty());
  for (const char* name : {"zeta.yav", "Alpha.YAV", "beta.Yav", "gamma.yav.bak", "delta.yv", ".yav", "noext"})
    Touch(dir / name);
  ASSERT_TRUE(MakeDirectory(dir / "folder.yav"));  // folders are not listed
  std::vector<std::string> expected = {"Alpha.YAV", "beta.Yav", "zeta.yav"};
  EXPECT_EQ(FindFiles(dir.path(), ".yav"), expected);
  EXPECT_TRUE(FindFiles(dir / "missing", ".yav").empty());
}

TEST(FindFiles, EmptyDirectoryMeansTheCurrentOne) {
  TempFolder dir;
  Touch(dir / "one.prp");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  auto names = FindFiles("", ".PRP");
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(names, std::vector<std::string>{"one.prp"});
}

TEST(FileServices, CreateNewRefusesATakenNameALinkAndAPipe) {
  TempFolder dir;
  const std::string save = dir / "save.prp";
  EXPECT_FALSE(FileExists(save));
  Touch(save, "old");
  Touch(dir / "outside", "keep");
  ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* name : {"save.prp", "link", "dangling", "pipe"}) EXPECT_EQ(CreateNewFile(dir / name), -1) << name;
  EXPECT_EQ(Contents(dir / "outside"), "keep");
  EXPECT_FALSE(FileExists(dir / "nowhere"));
  EXPECT_TRUE(DeleteFile(save));
  EXPECT_FALSE(DeleteFile(save));
  EXPECT_TRUE(MakeDirectory(dir / "Screenshots"));
  EXPECT_FALSE(MakeDirectory(dir / "Screenshots"));  // already there
}

// Names in the folder besides `except`, sorted.
std::vector<std::string> Others(const TempFolder& dir, const std::set<std::string>& except) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (!except.count(e.path().filename().string())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever stands at the name (a file, a link to a file outside, a dangling link, a pipe no one
// reads) is replaced by the whole new file, nothing is written through it and nothing blocks; a
// folder there refuses the write and stays. No other name is left behind.
TEST(ReplacedFile, WhateverHoldsTheNameIsReplacedNeverFollowedOrWaitedOn) {
  alarm(30);  // a write that waited on a pipe would hang here
  TempFolder dir;
  Touch(dir / "outside", "keep");
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool ok;
  } cases[] = {
      {"nothing", [](const std::string&) {}, true},
      {"a file", [](const std::string& p) { Touch(p, "old contents, longer"); }, true},
      {"a link outside", [&](const std::string& p) { ASSERT_EQ(symlink((dir / "outside").c_str(), p.c_str()), 0); }, true},
      {"a dangling link", [&](const std::string& p) { ASSERT_EQ(symlink((dir / "nowhere").c_str(), p.c_str()), 0); }, true},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
      {"a folder", [](const std::string& p) { ASSERT_TRUE(MakeDirectory(p)); }, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "settings.txt";
    std::filesystem::remove_all(path);
    c.make(path);
    errno = 0;
    EXPECT_EQ(WriteReplacingFile(path, "new", 3), c.ok) << c.what;
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.what;
    if (c.ok) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
      EXPECT_EQ(Contents(path), "new") << c.what;
    } else {
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
      EXPECT_STREQ(WriteFailureText(errno), "a folder has its name") << c.what;
    }
    EXPECT_EQ(Contents(dir / "outside"), "keep") << c.what;
    EXPECT_FALSE(FileExists(dir / "nowhere")) << c.what;
    EXPECT_EQ(Others(dir, {"settings.txt", "outside"}), std::vector<std::string>{}) << c.what;
  }
  alarm(0);
}

TEST(ReplacedFile, OnlyACommitReplacesTheOldFile) {
  TempFolder dir;
  const std::string path = dir / "index";
  Touch(path, "old");
  {
    ReplacedFile abandoned(path);
    ASSERT_TRUE(abandoned.Write("new", 3));
    ASSERT_TRUE(abandoned.Finish());
    EXPECT_TRUE(FileExists(abandoned.TemporaryPath()));
  }  // destroyed uncommitted
  ReplacedFile cancelled(path);
  ASSERT_TRUE(cancelled.Write("new", 3));
  cancelled.Abandon();
  EXPECT_FALSE(cancelled.Commit());
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(Others(dir, {"index"}), std::vector<std::string>{});
  ReplacedFile kept(path);
  ASSERT_TRUE(kept.Write("new", 3));
  ASSERT_TRUE(kept.Commit());
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(Others(dir, {"index"}), std::vector<std::string>{});
  EXPECT_FALSE(ReplacedFile(dir / "no-folder/x").Write("x", 1));
}

// Two files that belong together: both replace their old files or neither does. A folder at the
// second name is found before anything moves; a move that fails after the first was made undoes
// it, back to the old file or to no file where there was none.
TEST(CommitTogether, BothFilesOrNeither) {
  TempFolder dir;
  const std::string prp = dir / "a.prp", prv = dir / "a.prv";
  {
    ReplacedFile puzzle(prp), preview(prv);
    ASSERT_TRUE(puzzle.Write("p1", 2) && preview.Write("v1", 2));
    ASSERT_TRUE(CommitTogether({&puzzle, &preview}));
  }
  EXPECT_EQ(Contents(prp), "p1");
  EXPECT_EQ(Contents(prv), "v1");
  for (bool hadOld : {true, false}) {
    for (const char* fault : {"folder", "vanished"}) {
      SCOPED_TRACE(std::string(fault) + (hadOld ? " over an old save" : " on a first save"));
      if (!hadOld) std::filesystem::remove(prp);
      std::filesystem::remove_all(prv);
      if (hadOld) Touch(prv, "v1");
      ReplacedFile puzzle(prp), preview(prv);
      ASSERT_TRUE(puzzle.Write("p2", 2) && preview.Write("v2", 2));
      if (std::string(fault) == "folder") {
        std::filesystem::remove(prv);
        ASSERT_TRUE(MakeDirectory(prv));
      } else {
        ASSERT_TRUE(preview.Finish());
        ASSERT_EQ(unlink(preview.TemporaryPath().c_str()), 0);  // the second move will fail
      }
      EXPECT_FALSE(CommitTogether({&puzzle, &preview}));
      EXPECT_EQ(puzzle.Error(), 0);
      EXPECT_NE(preview.Error(), 0);
      if (hadOld) EXPECT_EQ(Contents(prp), "p1");
      else EXPECT_FALSE(FileExists(prp));
      std::error_code ec;
      if (std::string(fault) == "folder") {
        EXPECT_TRUE(std::filesystem::is_directory(prv, ec));
      } else if (hadOld) {
        EXPECT_EQ(Contents(prv), "v1");
      }
      EXPECT_EQ(Others(dir, {"a.prp", "a.prv"}), std::vector<std::string>{});
    }
    std::filesystem::remove_all(prv);
    Touch(prp, "p1");
  }
}

TEST(ReadWholeFile, TakesTheFileUpToTheCapAndNothingOnAnyFailure) {
  TempFolder dir;
  Touch(dir / "empty", "");
  Touch(dir / "ten", "0123456789");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    size_t cap;
    bool ok;
    std::string contents;
  } cases[] = {
      {"missing", dir / "none", 100, false, ""},
      {"empty", dir / "empty", 100, true, ""},
      {"exactly the cap", dir / "ten", 10, true, "0123456789"},
      {"one byte over the cap", dir / "ten", 9, false, ""},
      {"a folder", dir.path(), 100, false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(ReadWholeFile(c.path, c.cap, out), c.ok) << c.what;
    EXPECT_EQ(out, c.contents) << c.what;
  }
  // A pipe or a device is no data file: refused at once, never waited on (no writer here).
  for (const std::string& path : {dir / "pipe", std::string("/dev/zero"), std::string("/dev/stdin")}) {
    std::string out = "stale";
    EXPECT_FALSE(ReadWholeFile(path, 100, out)) << path;
    EXPECT_EQ(OpenForRead(path), -1) << path;
  }
}

TEST(FileServices, DescriptorsMoveEveryByteAndReadingPastTheEndFails) {
  TempFolder dir;
  const std::string path = dir / "data";
  Touch(path, "old contents that are longer");
  ASSERT_TRUE(DeleteFile(path));
  int fd = CreateNewFile(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, "new", 3));
  EXPECT_TRUE(CloseFile(fd));
  EXPECT_EQ(Contents(path), "new");

  fd = OpenForRead(path);
  ASSERT_GE(fd, 0);
  char got[4] = {};
  EXPECT_TRUE(ReadAll(fd, got, 3));
  EXPECT_STREQ(got, "new");
  EXPECT_FALSE(ReadAll(fd, got, 1));
  EXPECT_TRUE(CloseFile(fd));
  EXPECT_LT(OpenForRead(dir / "none"), 0);
  EXPECT_LT(CreateNewFile(dir / "no-folder/x"), 0);
}

// One game per folder: a second taker is refused while the first lives, and a killed holder
// leaves nothing stuck.
TEST(LockDirectory, OneHolderAtATimeAndAKilledHolderFreesIt) {
  TempFolder dir;
  const std::string folder = dir.path() + "/";
  int first = LockDirectory(folder);
  ASSERT_GE(first, 0);
  EXPECT_EQ(LockDirectory(folder), -1);
  close(first);
  int again = LockDirectory(folder);
  EXPECT_GE(again, 0);
  close(again);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    char c = LockDirectory(folder) >= 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(LockDirectory(folder), -1);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  int after = LockDirectory(folder);
  EXPECT_GE(after, 0);
  close(after);
  EXPECT_EQ(LockDirectory("/nonexistent-folder/"), -2);
}

// Anything but a plain file under the lock's name is no lock: refused at once (never blocking on
// a pipe, never following a link), so that the game refuses to start instead of running unlocked.
TEST(LockDirectory, AFolderALinkOrAPipeAtItsNameIsNoLock) {
  alarm(30);
  TempFolder dir;
  const std::string folder = dir.path() + "/", lock = dir / "tessaro.lock";
  Touch(dir / "outside", "keep");
  const std::function<void()> makers[] = {
      [&] { ASSERT_TRUE(MakeDirectory(lock)); },
      [&] { ASSERT_EQ(symlink((dir / "outside").c_str(), lock.c_str()), 0); },
      [&] { ASSERT_EQ(symlink((dir / "nowhere").c_str(), lock.c_str()), 0); },
      [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
  };
  for (const auto& make : makers) {
    std::filesystem::remove_all(lock);
    make();
    EXPECT_EQ(LockDirectory(folder), -2);
  }
  EXPECT_EQ(Contents(dir / "outside"), "keep");
  EXPECT_FALSE(FileExists(dir / "nowhere"));
  alarm(0);
}

// What start-up clears: the temporaries of an interrupted write and the fixed side-file names of
// earlier versions, as files, links or pipes, never a link's target, a folder or anyone else's file.
TEST(RemoveLeftoverTemporaries, ClearsOurSideFilesOnly) {
  TempFolder dir;
  Touch(dir / "outside", "keep");
  Touch(dir / "a.prp.Ab12Z9.part");
  Touch(dir / "table.resume.prt.new");
  ASSERT_EQ(mkfifo((dir / "settings.txt.new").c_str(), 0600), 0);
  ASSERT_EQ(symlink((dir / "outside").c_str(), (dir / "myphotos.idx.part").c_str()), 0);
  Touch(dir / "myphotos.yav.part");
  ASSERT_TRUE(MakeDirectory(dir / "b.prv.Xy34Qw.part"));
  for (const char* name : {"notes.part", "a.prp", "x.new", "a.prp.ab.part"}) Touch(dir / name);
  RemoveLeftoverTemporaries(dir.path() + "/");
  EXPECT_EQ(Others(dir, {}), (std::vector<std::string>{"a.prp", "a.prp.ab.part", "b.prv.Xy34Qw.part", "notes.part",
                                                        "outside", "x.new"}));
  EXPECT_EQ(Contents(dir / "outside"), "keep");
}

TEST(WriteFailureText, NamesTheCausesAPlayerCanAct) {
  EXPECT_STREQ(WriteFailureText(ENOSPC), "the disk is full");
  EXPECT_STREQ(WriteFailureText(EFBIG), "the file is too large");
  EXPECT_STREQ(WriteFailureText(EISDIR), "a folder has its name");
  EXPECT_STREQ(WriteFailureText(EACCES), "the folder cannot be written");
  EXPECT_STREQ(WriteFailureText(EROFS), "the folder cannot be written");
  EXPECT_STREQ(WriteFailureText(EIO), "the file could not be written");
}
