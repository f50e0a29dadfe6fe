// The help text: every line fits the help page (x 206 to the page's edge at 583) in the font the
// help screen writes it with, and the page count is what the pager expects.
#include <fstream>
#include <string>

#include "content_fixture.h"
#include "gfx/display.h"
#include "platform/text.h"

namespace {

TEST(Readme, EveryLineFitsTheHelpPage) {
  FontCache fonts;
  if (!fonts.Available()) GTEST_SKIP() << "no fonts";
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
    // Measured as the help screen draws it: a tab goes on to the next tab stop.
    int pen = 0;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      const std::string part = line.substr(start, tab - start);
      pen = NextTabStop(part.empty() ? pen : pen + fonts.Measure(part, &help).width);
    }
    const std::string last = line.substr(start);
    const int width = pen + (last.empty() ? 0 : fonts.Measure(last, &help).width);
    EXPECT_LE(width, 583 - 206) << "line " << lines << ": " << line;
    // Columns go by tabs: runs of spaces inside a line do not line up in this font.
    EXPECT_EQ(line.find("  ", line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ')),
              std::string::npos)
        << "line " << lines << ": " << line;
  }
  EXPECT_GT(lines, 30) << "more than one page";
}

}  // namespace
