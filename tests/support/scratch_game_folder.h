// The build's game data linked into a folder of the test's own, so that what a game writes there
// (saves, screenshots, the kept options) stays there and goes with the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_harness.h"

class ScratchGameFolder {
 public:
  ScratchGameFolder() {
    path = std::filesystem::path(testing::TempDir()) /
           ("tessaro_game_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    for (const auto& e : std::filesystem::directory_iterator(GameDataDir()))
      if (e.is_regular_file() && e.path().filename() != "settings.txt")
        std::filesystem::create_symlink(e.path(), path / e.path().filename());
  }
  ~ScratchGameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;
  // With a trailing '/'.
  std::string Dir() const { return path.string() + "/"; }

  std::filesystem::path path;
};
