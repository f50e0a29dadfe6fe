// The help text and the help screen: splitting the file into lines, paging by the buttons, the
// keys and the wheel, the scroll marker; and the information screen.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "table_edit.h"
#include "ui/help_text.h"
#include "ui/main_menu.h"

namespace {
using menutest::MenuTest;

// Numbers the lines from 0 and ends each with a line feed, so that the text splits into exactly n
// lines with no empty one after them.
std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class HelpTest : public MenuTest {
 protected:
  // Loads straight into the game's help without opening the screen, then copies the lines out, so
  // the result outlasts the next load.
  std::vector<std::string> LoadedLines() {
    LoadHelpText(app().help(), dir_);
    std::vector<std::string> lines;
    for (int i = 0; i < app().help().lineCount; ++i) lines.push_back(app().help().lines[i]);
    return lines;
  }
  void OpenHelp() {
    Start();
    game.ClickOn(app().res().k_help);
    ASSERT_EQ(app().screen(), Screen::Help);
  }
  // True when the marker's opaque pixels lie at (589, y) in the last frame.
  bool MarkerAt(int y) {
    GlassPicture* marker = app().res().h_point;
    const Placement* p = marker->GetPlacement();
    const uint16_t* palette = marker->GetPalette();
    const uint8_t* pixels = marker->GetPixels();
    if (!p || !palette || !pixels) return false;
    int opaque = 0;
    for (int r = 0; r < p->height; ++r)
      for (int c = 0; c < p->width; ++c) {
        // The pixels are palette indices, and colour 0 counts as see-through: such a pixel is
        // skipped, since the background may show any colour there.
        const uint16_t colour = palette[pixels[r * p->width + c]];
        if (colour == 0) continue;
        ++opaque;
        if (Pixel(589 + c, y + r) != colour) return false;
      }
    // A marker without a single opaque pixel would match everywhere, so it counts as not found.
    return opaque > 0;
  }
};

TEST_F(HelpTest, TheFileIsSplitAtLineFeedsKeepingItsLastCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"final line feed", "one\ntwo\n", {"one", "two"}},
      {"no final line feed keeps the last byte", "one\ntwo", {"one", "two"}},
      {"carriage returns before line feeds", "one\r\ntwo\r\n", {"one", "two"}},
      {"carriage return at the very end", "one\r\ntwo\r", {"one", "two"}},
      {"empty lines count", "a\n\nb\n", {"a", "", "b"}},
      {"a lone line feed is one empty line", "\n", {""}},
      {"one character", "x", {"x"}},
      {"Windows-1251 bytes stay as they are", "\xcf\xf0\xe8\n", {"\xcf\xf0\xe8"}},
  };
  game.Start(dir_, 1);
  for (const Case& c : cases) {
    // One running game reads the file anew for each case, so a load must also replace the lines of
    // the case before it; leftovers would show up in the comparison.
    WriteFile("readme.txt", c.bytes);
    EXPECT_EQ(LoadedLines(), c.lines) << c.what;
  }
}

TEST_F(HelpTest, MissingEmptyOrOversizedFilesGiveNoLines) {
  game.Start(dir_, 1);
  EXPECT_TRUE(LoadedLines().empty()) << "missing";
  WriteFile("readme.txt", "");
  EXPECT_TRUE(LoadedLines().empty()) << "empty";
  WriteFile("readme.txt", std::string(help_text::kMaxBytes + 1, 'a'));
  EXPECT_TRUE(LoadedLines().empty()) << "above the cap";
  // kMaxBytes - 1 letters and the line feed make exactly kMaxBytes, which is still accepted; the
  // file above was one byte over and gave nothing.
  WriteFile("readme.txt", std::string(help_text::kMaxBytes - 1, 'a') + "\n");
  EXPECT_EQ(LoadedLines().size(), 1u) << "at the cap";
  FreeHelpText(app().help());
  EXPECT_EQ(app().help().lineCount, 0);
  EXPECT_FALSE(app().help().lines);
}

TEST_F(HelpTest, NinetyFiveLinesPageByThirtyWithTheMarkerAtTheBottom) {
  WriteFile("readme.txt", Lines(95));
  OpenHelp();
  ResourceSet& r = app().res();
  EXPECT_EQ(app().help().lineCount, 95);
  EXPECT_EQ(app().help().top, 0);
  EXPECT_TRUE(MarkerAt(299));
  for (int top : {30, 60, 90, 90}) {
    game.ClickOn(r.h_down);
    EXPECT_EQ(app().help().top, top);
  }
  EXPECT_TRUE(MarkerAt(363)) << "299 + 90 * 64 / 90";
  game.ClickOn(r.h_up);
  EXPECT_EQ(app().help().top, 60);
  // In integers 60 * 64 / 90 is 42, so the marker lies at 341. The divisor 90 is the top of the
  // last page.
  EXPECT_TRUE(MarkerAt(299 + 60 * 64 / 90));

  // The keys page as the buttons do: Down and Page Down forward, Up and Page Up back.
  struct Step {
    ::Key key;
    int top;
  };
  for (const Step& s : {Step{Key::Down, 90}, Step{Key::Down, 90}, Step{Key::Up, 60}, Step{Key::PageUp, 30},
                        Step{Key::PageUp, 0}, Step{Key::Up, 0}, Step{Key::PageDown, 30}, Step{Key::Down, 60}}) {
    Key(s.key);
    EXPECT_EQ(app().help().top, s.top) << "key " << static_cast<int>(s.key);
  }
  // The wheel: a page a notch, toward the player forward; it stops at either end.
  game.Wheel(-1, 400, 300);
  // The keys left the top at 60. One notch forward gives 90 and two back give 30; five back would
  // pass the start and nine forward the end, so those stop at 0 and 90.
  EXPECT_EQ(app().help().top, 90);
  game.Wheel(2, 400, 300);
  EXPECT_EQ(app().help().top, 30);
  game.Wheel(5, 400, 300);
  EXPECT_EQ(app().help().top, 0);
  game.Wheel(-9, 400, 300);
  EXPECT_EQ(app().help().top, 90);
}

TEST_F(HelpTest, ThirtyLinesDoNotPageAndFewerDrawNoMarker) {
  WriteFile("readme.txt", Lines(29));
  OpenHelp();
  game.Move(700, 560);
  game.Tick();
  EXPECT_FALSE(MarkerAt(299));
  Key(Key::Down);
  EXPECT_EQ(app().help().top, 0);
  Key(Key::Escape);

  // The file is replaced while the game runs, and the next visit reads it again. Thirty lines fill
  // one page: the marker is drawn, but page-down has nowhere to go.
  WriteFile("readme.txt", Lines(30));
  game.ClickOn(app().res().k_help);
  EXPECT_TRUE(MarkerAt(299));
  game.ClickOn(app().res().h_down);
  EXPECT_EQ(app().help().top, 0);
}

TEST_F(HelpTest, LeavingFreesTheTextAndGoesBackWhereTheTableSays) {
  WriteFile("readme.txt", Lines(40));
  WritePictures("a.yav", 1);
  OpenHelp();
  // A right click leaves the help. The table is empty here, so the way leads to the main menu;
  // further down a puzzle lies on the table and the exit button leads to play.
  game.RDown(700, 560);
  game.RUp(700, 560);
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_EQ(app().help().lineCount, 0);
  EXPECT_FALSE(app().help().text);

  OpenNewPuzzle();
  StartSelectedPuzzle();
  game.ClickOn(app().res().knopka);
  game.ClickOn(app().res().k_help);
  EXPECT_EQ(app().help().lineCount, 40) << "read again on every visit";
  game.ClickOn(app().res().h_exit);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_FALSE(app().menusOpen());
}

TEST_F(HelpTest, TheInformationScreenShowsThePicturePiecesAndHintsOfThePuzzleAndGoesBackToPlay) {
  WritePictures("a.yav", 1);
  Start();
  OpenNewPuzzle();
  StartSelectedPuzzle();
  game.ClickOn(app().res().knopka);
  game.ClickOn(app().res().k_info);
  ASSERT_EQ(app().screen(), Screen::Information);
  game.Move(700, 560);
  game.Tick();
  const auto label160 = Region(386, 186, 430, 210);
  std::snprintf(app().settings().cutName, sizeof app().settings().cutName, "8x6");
  game.Tick();
  EXPECT_EQ(Region(386, 186, 430, 210), label160) << "the count of the puzzle on the table, not of the next cut";
  const int32_t gridW = app().table().GridW(), gridH = app().table().GridH();
  // 20 x 12 makes 240 pieces, so the label has to change. The old grid is put back afterwards, and
  // the checks on hints and leaving run on the puzzle as it was cut.
  ASSERT_TRUE(test_support::EditTable(app().table(), [](TableSnapshot& s) {
    s.gridW = 20;
    s.gridH = 12;
  }));
  game.Tick();
  EXPECT_NE(Region(386, 186, 430, 210), label160);
  ASSERT_TRUE(test_support::EditTable(app().table(), [&](TableSnapshot& s) {
    s.gridW = gridW;
    s.gridH = gridH;
  }));
  test_support::ChangeSettings(app().table(), [](PuzzleSettings& s) { s.turnHintsUsed = 7; });
  // Taken after the setting changed but before the tick, so it still shows the frame with the old
  // count.
  const auto counts = Region(250, 332, 290, 356);
  game.Tick();
  EXPECT_NE(Region(250, 332, 290, 356), counts) << "the turn hints used are written at (253, 336)";

  game.ClickOn(app().res().opt_pazl);
  EXPECT_EQ(app().screen(), Screen::Information) << "the cut button is only drawn here";
  EXPECT_STREQ(app().settings().cutName, "8x6");
  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_FALSE(app().menusOpen());
}
}  // namespace
