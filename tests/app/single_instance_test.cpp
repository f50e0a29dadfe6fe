// The real executable refuses a game folder that another copy holds: it says so and exits with
// status 1, before it opens any window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"

// Copies the game into a fresh temporary folder, locks that folder from the test process, then
// runs the copy and reads its exit status and stderr. The lock must be taken before the run and
// kept until it ends, because it plays the part of the first copy.
TEST(SingleInstance, ASecondCopyOnTheSameFolderSaysSoAndExitsWithOne) {
  char pattern[] = "/tmp/tessaro-lock-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string game = dir + "/tessaro";
  ASSERT_EQ(std::system(("cp '" TESSARO_GAME_DIR "/tessaro' '" + game + "'").c_str()), 0);

  int held = LockDirectory(dir + "/");
  ASSERT_GE(held, 0);
  const std::string log = dir + "/stderr.txt";
  int status = std::system(("SDL_VIDEODRIVER=dummy '" + game + "' 2>'" + log + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::string text;
  if (FILE* f = std::fopen(log.c_str(), "r")) {
    char buf[512];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    text.assign(buf, n);
    std::fclose(f);
  }
  const size_t said = text.find("already running");
  EXPECT_NE(said, std::string::npos) << text;
  // Searching on from one past the first match finds only a second message; a log that couldn't be
  // opened leaves text empty and fails the check above.
  EXPECT_EQ(text.find("already running", said + 1), std::string::npos) << "told once:\n" << text;
  close(held);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
