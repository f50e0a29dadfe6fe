// File services: the executable's folder from a command line, wildcard listings, safe replacement,
// whole-file reads and descriptors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A game folder that may be written is used as it is; a read-only one (by its bits, even for root)
// sends the writes to the player's folder, which is made with its parents.
TEST(WritableFolderFor, TheGameFolderWhenWritableElseThePlayersFolder) {
  TempFolder root;
  for (const char* dir : {"game", "locked", "home"}) ASSERT_TRUE(MakeDirectory(root / dir)) << dir;
  ASSERT_EQ(chmod((root / "locked").c_str(), 0555), 0);
  const std::string unset = "(unset)";
  struct Case {
    const char* folder;
    std::string xdg;
    std::string home;
    std::string expected;
  } cases[] = {
      {"game/", unset, unset, root / "game/"},
      {"locked/", unset, root / "home", root / "home/.local/share/tessaro/"},
      {"locked/", root / "xdg/deep/", root / "home", root / "xdg/deep/tessaro/"},
      {"locked/", "relative/xdg", root / "home", root / "home/.local/share/tessaro/"},  // ignored
      {"locked/", unset, unset, root / "locked/"},  // nowhere else to go: writes fail as before
      {"missing/", unset, root / "home", root / "home/.local/share/tessaro/"},
  };
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome ? savedHome : "";
  for (const Case& c : cases) {
    c.xdg != unset ? setenv("XDG_DATA_HOME", c.xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    c.home != unset ? setenv("HOME", c.home.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ(WritableFolderFor(root / c.folder), c.expected) << c.folder << " " << c.xdg << " " << c.home;
    struct stat st;
    if (c.expected != root / c.folder) {
      EXPECT_TRUE(stat(c.expected.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }
  }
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

TEST(FileServices, CreateNewRefusesATakenNameAndReplaceSwapsWhole) {
  TempFolder dir;
  const std::string save = dir / "save.prp", part = dir / "save.prp.new";
  EXPECT_FALSE(FileExists(save));
  Touch(save, "old");
  EXPECT_TRUE(FileExists(save));
  EXPECT_EQ(CreateNewFile(save), -1);  // taken
  int fd = CreateNewFile(part);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new", 3), 3);
  close(fd);
  ASSERT_TRUE(ReplaceFile(part, save));
  EXPECT_EQ(Contents(save), "new");
  EXPECT_FALSE(FileExists(part));
  EXPECT_FALSE(ReplaceFile(part, save));  // nothing to move: the old file stays
  EXPECT_EQ(Contents(save), "new");

  EXPECT_TRUE(DeleteFile(save));
  EXPECT_FALSE(DeleteFile(save));
  EXPECT_TRUE(MakeDirectory(dir / "Screenshots"));
  EXPECT_FALSE(MakeDirectory(dir / "Screenshots"));  // already there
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
  int fd = OpenForWrite(path);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, "new", 3));
  EXPECT_TRUE(CloseFile(fd));
  EXPECT_EQ(Contents(path), "new");  // emptied first

  fd = OpenForRead(path);
  ASSERT_GE(fd, 0);
  char got[4] = {};
  EXPECT_TRUE(ReadAll(fd, got, 3));
  EXPECT_STREQ(got, "new");
  EXPECT_FALSE(ReadAll(fd, got, 1));
  EXPECT_TRUE(CloseFile(fd));
  EXPECT_LT(OpenForRead(dir / "none"), 0);
  EXPECT_LT(OpenForWrite(dir / "no-folder/x"), 0);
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

TEST(WriteFailureText, NamesTheCausesAPlayerCanAct) {
  EXPECT_STREQ(WriteFailureText(ENOSPC), "the disk is full");
  EXPECT_STREQ(WriteFailureText(EFBIG), "the disk is full");
  EXPECT_STREQ(WriteFailureText(EACCES), "the folder cannot be written");
  EXPECT_STREQ(WriteFailureText(EROFS), "the folder cannot be written");
  EXPECT_STREQ(WriteFailureText(EIO), "the file could not be written");
}
