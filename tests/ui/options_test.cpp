// The options of a new puzzle: the table and its piece count, the toggles, the outlines of the hot
// areas and the number field that edits the hint limits.
#include "menu_fixture.h"
#include "puzzle/cut_choices.h"
#include "ui/number_field.h"

namespace {
using menutest::MenuTest;

// One row of the key table. keys and stored run in parallel, one stored value for each key, while
// cursor is compared just once, after the last key.
struct KeyCase {
  const char* what;
  int32_t start;
  std::vector<Key> keys;
  std::vector<int32_t> stored;  // the target after each key
  int cursor;                   // at the end
};

TEST(NumberField, KeysEditTheTextAtTheCursorAndStoreAtOnce) {
  // A digit replaces the one under the cursor and moves it on: from 10, the key 1 gives 10, 2
  // gives 12, and 3 is appended for 123. The cursor then stays at position 2, so a fourth digit
  // replaces the third and 123 becomes 124. Position 2 is the right stop even for the one-digit
  // value 4.
  const KeyCase cases[] = {
      {"typing over 10", 10, {Key::Digit1, Key::Digit2, Key::Digit3}, {10, 12, 123}, 2},
      {"the cursor stays on the last digit", 5, {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4}, {1, 12, 123, 124}, 2},
      {"backspace on the first digit", 10, {Key::Backspace}, {10}, 0},
      {"delete on the only digit", 7, {Key::Delete}, {0}, 0},
      {"backspace takes the digit under the cursor", 123, {Key::Right, Key::Backspace}, {123, 13}, 0},
      {"delete keeps the cursor", 123, {Key::Right, Key::Delete}, {123, 13}, 1},
      {"left stops at 0, right at the last digit", 4, {Key::Left, Key::Right, Key::Right, Key::Right}, {4, 4, 4, 4}, 2},
      {"letters and other keys do nothing", 42, {Key::A, Key::Space}, {42, 42}, 0},
  };
  for (const KeyCase& c : cases) {
    int32_t value = c.start;
    // A new field for each row starts with its cursor at 0. It writes through the pointer, so
    // value has to outlive it.
    NumberField field(464, 338, &value, 3, 999);
    // Guards the indexing below: a row with too few stored values would otherwise be read past its
    // end.
    ASSERT_EQ(c.keys.size(), c.stored.size());
    for (size_t i = 0; i < c.keys.size(); ++i) {
      field.Key(c.keys[i]);
      EXPECT_EQ(value, c.stored[i]) << c.what << ", key " << i;
    }
    EXPECT_EQ(field.Cursor(), c.cursor) << c.what;
  }
}

TEST(NumberField, AValueAboveTheMaximumIsRefusedAndVanishesAtTheNextDraw) {
  int32_t value = 10;
  NumberField field(0, 0, &value, 3, 50);
  // The 9 replaces the 1 of 10. 90 is above the maximum of 50, so the text shows it but the target
  // keeps 10.
  field.Key(Key::Digit9);  // "90"
  EXPECT_EQ(value, 10);
  EXPECT_EQ(field.Cursor(), 1) << "the cursor moves on all the same";
  EXPECT_STREQ(field.Text(), "90");
  Display display;
  field.Draw(display);
  EXPECT_STREQ(field.Text(), "10");
}

class OptionsTest : public MenuTest {
 protected:
  // The pictures are written before the start so that the list has an entry when the dialog opens.
  // ASSERT_EQ returns from this helper alone, which therefore has to be void; the calling test
  // goes on after a failure here.
  void OpenOptions() {
    WritePictures("a.yav", 1);
    Start();
    OpenNewPuzzle();
    game.ClickOn(app().res().n_opt);
    ASSERT_EQ(app().screen(), Screen::Options);
  }
  // One whole click at a raw position, followed by a tick, so callers can check settings and
  // pixels straight away.
  void Press(int x, int y) {
    game.Move(x, y);
    game.Down(x, y);
    game.Up(x, y);
    game.Tick();
  }
  // Pixels around the count, compared as a whole. Callers first park the pointer at (700, 560) and
  // tick, so that samples are taken under equal conditions.
  std::vector<uint16_t> CountLabel() { return Region(386, 186, 430, 210); }
  // The labels of the two tables: a click there chooses the table.
  void ChooseClassic() { Press(570, 198); }
  void ChooseLarge() { Press(570, 227); }
  // The left edge is the placement's position plus its offset. Without a placement the result is
  // -1, which fails the comparison instead of dereferencing null.
  int PieceButtonLeft() {
    const Placement* p = app().res().opt_pazl->GetPlacement();
    return p ? p->x + p->offsetX : -1;
  }
};

TEST(CutChoices, TheButtonStepsThroughTheFourCountsAndRoundAgain) {
  EXPECT_STREQ(NextCut("8x6"), "12x9");
  EXPECT_STREQ(NextCut("12x9"), "16x10");
  EXPECT_STREQ(NextCut("16x10"), "20x12");
  EXPECT_STREQ(NextCut("20x12"), "8x6");
  EXPECT_STREQ(NextCut("5x5"), "8x6") << "a cut not offered starts the round";
  EXPECT_STREQ(NextCut(""), "8x6");
  EXPECT_EQ(CutPieces("12x9"), 108);
  EXPECT_EQ(CutPieces("20x12"), 240);
  EXPECT_EQ(CutPieces("20X12"), 0) << "names compare exactly";
}

TEST_F(OptionsTest, TheCutButtonCyclesFourCountsEachWithItsOwnLabel) {
  OpenOptions();
  ChooseClassic();
  game.Move(700, 560);
  game.Tick();
  // The first label belongs to the starting cut 16x10, which is why the presses below begin with
  // 20x12.
  std::vector<std::vector<uint16_t>> labels{CountLabel()};
  for (const char* cut : {"20x12", "8x6", "12x9", "16x10"}) {
    PressOn(app().res().opt_pazl);
    game.Move(700, 560);
    game.Tick();
    EXPECT_STREQ(app().settings().cutName, cut);
    labels.push_back(CountLabel());
  }
  EXPECT_EQ(labels.back(), labels.front()) << "round to 160 again";
  // The bounds leave out the fifth label, which repeats the first, so the six pairs among the
  // first four are compared.
  for (size_t i = 0; i + 1 < labels.size(); ++i)
    for (size_t j = i + 1; j + 1 < labels.size(); ++j) EXPECT_NE(labels[i], labels[j]) << i << " and " << j;
}

TEST_F(OptionsTest, TogglesAndOutlinesFollowTheHotAreas) {
  OpenOptions();
  game.Move(700, 560);
  game.Tick();
  // The same pixel has to be other than white before the pointer arrives, or finding it white
  // below would prove nothing.
  EXPECT_NE(Pixel(463, 354), 0xFFFF);
  game.Move(470, 345);
  game.Tick();
  EXPECT_EQ(Pixel(463, 354), 0xFFFF) << "outline of the turn-limit field";
  EXPECT_EQ(Pixel(490, 337), 0xFFFF);

  Press(175, 219);
  EXPECT_FALSE(app().settings().rotationEnabled);
  // The last pixel inside the joining box: it starts at (175, 258) and is 18 wide and high, so it
  // ends at (192, 275).
  Press(192, 275);
  EXPECT_FALSE(app().settings().joinEnabled);
  Press(193, 276);
  EXPECT_FALSE(app().settings().joinEnabled) << "just outside the box";
  Press(180, 230);
  EXPECT_TRUE(app().settings().rotationEnabled);
}

TEST_F(OptionsTest, TheLimitFieldOpensOnReleaseTakesKeysAndClosesOnTheNextPress) {
  OpenOptions();
  Press(470, 345);
  ASSERT_NE(app().numberField(), nullptr);
  // The field edits the setting in place, so each accepted key changes the limit while the field
  // is still open.
  EXPECT_EQ(app().numberField()->Target(), &app().settings().turnHintLimit);
  EXPECT_EQ(app().numberField()->X(), 464);
  EXPECT_EQ(app().numberField()->Y(), 338);
  // A function named Key hides the type here, hence ::Key in the declaration. In Key::Digit1 the
  // lookup before :: ignores functions.
  for (::Key k : {Key::Digit1, Key::Digit2, Key::Digit3}) Key(k);
  EXPECT_EQ(app().settings().turnHintLimit, 123);
  // The cursor stands on the 3 of 123, so deleting it leaves 12.
  Key(Key::Delete);
  EXPECT_EQ(app().settings().turnHintLimit, 12);

  // A press anywhere closes it; the release on the other field opens that one.
  Press(470, 380);
  ASSERT_NE(app().numberField(), nullptr);
  // A field being open is not enough, since the old one could have stayed; the target tells which
  // one it is.
  EXPECT_EQ(app().numberField()->Target(), &app().settings().fetchHintLimit);
  // The 0 replaces the 1 of the default 10, and the resulting 00 is stored as 0.
  Key(Key::Digit0);
  EXPECT_EQ(app().settings().fetchHintLimit, 0);
  Press(700, 560);
  EXPECT_EQ(app().numberField(), nullptr);
  EXPECT_EQ(app().settings().turnHintLimit, 12);
}

TEST_F(OptionsTest, BackRightClickAndEscapeReturnToTheListAsItWas) {
  WritePictures("b.yav", 4, "more");
  OpenOptions();
  game.ClickOn(app().res().opt_exit);
  EXPECT_EQ(app().screen(), Screen::NewPuzzle);
  ASSERT_EQ(app().pictures().count, 5);
  // The middle of the fourth row: rows are 14 pixels high from y 202, so row 3 gives 251.
  game.Move(290, 202 + 14 * 3 + 7);
  game.Down(290, 202 + 14 * 3 + 7);
  // Keeping the address makes the checks below ask for the very same entry, not just one with an
  // equal name.
  PictureEntry* chosen = app().pictures().sel;

  game.ClickOn(app().res().n_opt);
  Press(470, 345);
  ASSERT_NE(app().numberField(), nullptr);
  // The number field is still open here: one right click has to close it and leave the options as
  // well.
  game.RDown(600, 500);
  game.RUp(600, 500);
  EXPECT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_EQ(app().numberField(), nullptr);
  EXPECT_EQ(app().pictures().sel, chosen);

  game.ClickOn(app().res().n_opt);
  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_EQ(app().pictures().sel, chosen);
}
}  // namespace

namespace {
using menutest::MenuTest;

TEST_F(OptionsTest, TheOptionsAreKeptAcrossARestartAndADamagedFileGivesTheDefaults) {
  OpenOptions();
  ChooseClassic();
  // The classic table has to be chosen first, because with the large table this button steps
  // largeCount and leaves the cut alone.
  PressOn(app().res().opt_pazl);  // 240 pieces
  Press(175, 219);               // no turning
  Press(470, 345);               // the turn limit: 10 becomes 12
  game.Key(Key::Digit1);
  game.Key(Key::Digit2);
  Key(Key::Escape);
  ASSERT_EQ(app().screen(), Screen::NewPuzzle);
  game.Stop();

  Start();
  EXPECT_EQ(app().settings().tableKind, TableKind::Classic);
  EXPECT_STREQ(app().settings().cutName, "20x12");
  EXPECT_FALSE(app().settings().rotationEnabled);
  EXPECT_TRUE(app().settings().joinEnabled);
  EXPECT_EQ(app().settings().turnHintLimit, 12);
  EXPECT_EQ(app().settings().fetchHintLimit, 10);
  game.Stop();

  // The first text holds a readable cut of 20x12, yet 16x10 is expected: an incomplete file is
  // dropped as a whole, not used line by line.
  for (const std::string& damage : {std::string("tessaro settings 1\ncut 20x12\n"), std::string(),
                                    std::string("\x89PNG\r\n\x1a\n", 8)}) {
    WriteFile("settings.txt", damage);
    Start();
    EXPECT_STREQ(app().settings().cutName, "16x10");
    EXPECT_TRUE(app().settings().rotationEnabled);
    EXPECT_TRUE(app().settings().joinEnabled);
    EXPECT_EQ(app().settings().turnHintLimit, 10);
    EXPECT_EQ(app().settings().fetchHintLimit, 10);
    game.Stop();
  }
}

TEST_F(OptionsTest, TheLargeTableIsChosenByPointerItsButtonStepsEightCountsAndTheChoiceIsKept) {
  OpenOptions();
  EXPECT_EQ(app().settings().tableKind, TableKind::Large) << "new puzzles go on the large table";
  EXPECT_EQ(PieceButtonLeft(), 444) << "moved over for the wider count";
  ChooseClassic();
  EXPECT_EQ(app().settings().tableKind, TableKind::Classic);
  EXPECT_EQ(PieceButtonLeft(), 432);
  game.Move(570, 198);
  game.Tick();
  // Just outside the box's lower left corner: the box starts at (510, 190) and is 18 high, which
  // gives (509, 208). The large box sits 29 lower, hence 237 in the next check.
  EXPECT_EQ(Pixel(509, 208), 0xFFFF) << "the classic box outlined under the pointer on its label";
  EXPECT_NE(Pixel(509, 237), 0xFFFF);
  game.Move(700, 560);
  game.Tick();
  const auto classicLabel = CountLabel();

  ChooseLarge();
  EXPECT_EQ(app().settings().tableKind, TableKind::Large);
  std::vector<int32_t> counts;
  std::vector<std::vector<uint16_t>> labels;
  // As many presses as there are counts make one full round, so the last press comes back to the
  // 240 it started from.
  for (size_t i = 0; i < std::size(kLargeCounts); ++i) {
    PressOn(app().res().opt_pazl);
    game.Move(700, 560);
    game.Tick();
    counts.push_back(app().settings().largeCount);
    labels.push_back(CountLabel());
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{300, 500, 750, 1000, 48, 108, 160, 240})) << "from 240 round to 240";
  EXPECT_STREQ(app().settings().cutName, "16x10") << "the classic cut stays";
  EXPECT_NE(labels.back(), classicLabel) << "the large box, not the cut's";
  for (size_t i = 0; i + 1 < labels.size(); ++i) EXPECT_NE(labels[i], labels[i + 1]) << i;
  // Four steps from 240 pass 300, 500 and 750 and end at 1000, a value other than the default, so
  // the restart shows that it was kept.
  for (int i = 0; i < 4; ++i) PressOn(app().res().opt_pazl);
  ASSERT_EQ(app().settings().largeCount, 1000);
  Key(Key::Escape);
  ASSERT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_EQ(PieceButtonLeft(), 432) << "the information screen draws it in its own place";
  game.Stop();

  Start();
  EXPECT_EQ(app().settings().tableKind, TableKind::Large);
  EXPECT_EQ(app().settings().largeCount, 1000);
  game.Stop();
  // A damaged table file leaves the table's defaults and the classic options as kept.
  WriteFile("table-kind.txt", "tessaro table 1\ntable classic\npieces 1001\n");
  Start();
  // The file's classic line is readable by itself, but with a count of 1001 beside it neither is
  // taken. The count falls back to the default 240, not to the 1000 kept before.
  EXPECT_EQ(app().settings().tableKind, TableKind::Large);
  EXPECT_EQ(app().settings().largeCount, 240);
}
}  // namespace
