// The driver's window size: `size W H` is parsed within its bounds, reaches the game as a Resize,
// shows in the state line, and `shot` writes the 800 x 600 frame while nothing draws at the
// window's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_game_folder.h"
#include "script.h"

namespace {
// Width and height from a PNG's header, or 0, 0.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (head.size() < 24 || head[1] != 'P' || head[12] != 'I') return {0, 0};
  auto be = [&](size_t at) { return uint32_t{head[at]} << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  return {be(16), be(20)};
}
}  // namespace

TEST(HeadlessSize, SizeTakesBothSidesWithinBounds) {
  std::vector<ScriptCommand> script;
  std::string error;
  ASSERT_TRUE(ParseScript("size 1920 1080\nsize 1 16384\n", script, error)) << error;
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].kind, ScriptCommand::Size);
  EXPECT_EQ(std::vector<int>({script[0].a, script[0].b, script[1].a, script[1].b}),
            std::vector<int>({1920, 1080, 1, 16384}));
  for (const char* bad : {"size 0 600\n", "size 800\n", "size 800 16385\n", "size 800 -1\n", "size a b\n"}) {
    script.clear();
    EXPECT_FALSE(ParseScript(std::string("tick\n") + bad, script, error)) << bad;
    EXPECT_EQ(error.rfind("line 2: expected size W H", 0), 0u) << error;
  }
}

TEST(HeadlessSize, TheDriverSizesTheWindowAndTellsItsSize) {
  ScratchGameFolder folder;
  const std::string shot = folder.Dir() + "sized.png";
  const std::string script = folder.Dir() + "script.txt";
  std::ofstream(script) << "tick\nstate\nsize 1280 720\ntick\nstate\nshot " << shot << "\n";
  const std::string command = std::string(TESSARO_GAME_DIR) + "/tessaro-headless --seed 3 --dir " + folder.Dir() +
                              " " + script + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(p), 0) << out;
  const size_t second = out.find("{", out.find("{") + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(out.substr(0, second).find("windowSize"), std::string::npos);  // unsized: as it always was
  EXPECT_NE(out.find("\"windowSize\":[1280,720]", second), std::string::npos) << out;
  EXPECT_NE(out.find("{\"screen\":\"menu\"", second), std::string::npos) << out;  // the menu goes on
  // Nothing draws at the window's size yet: the shot is the 800 x 600 frame.
  EXPECT_EQ(PngSize(shot), (std::pair<uint32_t, uint32_t>{800, 600}));
}
