// The help text: every line fits the help page (x 206 to the page's edge at 583) in the font the
// help screen writes it with, and the page count is what the pager expects.
#include <fstream>
#include <string>

#include "content_fixture.h"
#include "platform/text.h"

namespace {

TEST(Readme, EveryLineFitsTheHelpPage) {
  if (!TextAvailable()) GTEST_SKIP() << "no fonts";
  std::ifstream f(GameDir() + "readme.txt", std::ios::binary);
  ASSERT_TRUE(f.good());
  FontRequest help;
  help.face = "Times New Roman Cyr";
  help.height = 16;
  help.width = 8;
  std::string line;
  int lines = 0;
  while (std::getline(f, line)) {
    ++lines;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lines;
    EXPECT_LE(MeasureText(line, &help).width, 583 - 206) << "line " << lines << ": " << line;
  }
  EXPECT_GT(lines, 30) << "more than one page";
}

}  // namespace
