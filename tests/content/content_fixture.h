// Shared by the content tests: the runnable folder's packs opened through the game's own library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"

inline std::string GameDir() { return std::string(TESSARO_GAME_DIR) + "/"; }

// A colour that a 5-6-5 or a 5-5-5 screen would show as 0, the transparent colour.
inline bool ReadsAsZero(uint16_t c) { return (c >> 11) == 0 && ((c >> 6) & 0x1F) == 0 && (c & 0x1F) == 0; }

class GameData : public ::testing::Test {
 protected:
  void SetUp() override { library_ = std::make_unique<PackLibrary>(GameDir().c_str()); }
  void TearDown() override { library_.reset(); }
  Pack* Open(const char* name) {
    Pack* p = library_->GetPack(name);
    EXPECT_NE(p, nullptr) << name << " is missing from " << GameDir();
    return p;
  }
  std::unique_ptr<PackLibrary> library_;
};
