// The new-puzzle dialog: which pictures are listed and in what order, the previews, scrolling by
// the arrows, the rows and the scroll bar, and the ways out.
#include <map>

#include "menu_fixture.h"
#include "ui/list_state.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/main_menu.h"
#include "ui/picture_list.h"
#include "gfx/display.h"
#include "ui/key_focus.h"
#include "ui/new_puzzle_dialog.h"

namespace {
using menutest::MenuTest;
using menutest::PictureBytes;
using menutest::PictureColour;

// Opens the new-puzzle dialog on packs written by each test and drives it by rows, scroll bar,
// arrows, wheel and keys. Checks go two ways: the list's indices are compared with the places of
// its pointers in the chain, and pixels of the frame show the preview and the thumb. Selection and
// first row move separately, and a row's entry is the first row's index plus the row. Pixels are
// read after a tick, which draws the change. The closing test builds a dialog of its own to give
// it a large table.
constexpr int kRowX = 290;  // inside the list's click area
// Rows are 14 pixels high from y = 202, and 7 more reaches the middle: row 9 is at 202 + 126 + 7 =
// 335.
int RowY(int row) { return 202 + 14 * row + 7; }

class NewPuzzleTest : public MenuTest {
 protected:
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (PictureEntry* e = app().pictures().head; e; e = e->next) names.push_back(e->Name());
    return names;
  }
  // Counts from the head, giving a check on topIndex and selIndex that does not rely on them; -1
  // when the entry is not in the list.
  int Index(const PictureEntry* wanted) {
    int i = 0;
    for (PictureEntry* e = app().pictures().head; e; e = e->next, ++i)
      if (e == wanted) return i;
    return -1;
  }
  void PressRow(int row) {
    game.Move(kRowX, RowY(row));
    game.Down(kRowX, RowY(row));
    game.Up(kRowX, RowY(row));
    game.Tick();
  }
  // The scroll bar, away from the arrows.
  std::vector<uint16_t> BarRegion() { return Region(377, 212, 390, 340); }
};

TEST_F(NewPuzzleTest, ListsPicturesNewestFoundFirstAndSkipsWhatIsNoPuzzlePicture) {
  WritePictures("a.yav", 1, "first");
  WriteFile("b.yav", "this is no pack at all");
  {
    PackWriter w;
    // Right tag but wrong size; the next entry has the right size but another tag. Neither may be
    // listed.
    ASSERT_TRUE(w.AddEntry("small", MakeTag("fons"), PictureBytes(0x1234, 400, 300)));
    ASSERT_TRUE(w.AddEntry("notfons", MakeTag("fon0"), PictureBytes(0x1234)));
    ASSERT_TRUE(w.AddEntry("second", MakeTag("fons"), PictureBytes(0x4321)));
    ASSERT_TRUE(w.AddEntry("third", MakeTag("fons"), PictureBytes(0x5555)));
    ASSERT_TRUE(w.Write(dir_ + "c.yav"));
  }
  Start();
  OpenNewPuzzle();
  // The broken b.yav hides nothing of c.yav; within a pack too the last found heads the list.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"third", "second", "first00"}));
  EXPECT_EQ(app().pictures().count, 3);
  EXPECT_EQ(app().pictures().sel, app().pictures().head);
  EXPECT_STREQ(app().pictures().head->PackName(), "c.yav");
}

TEST_F(NewPuzzleTest, TwoPacksOfOnePictureListTheSecondPacksFirst) {
  WritePictures("one.yav", 1, "one");
  WritePictures("two.yav", 1, "two");
  Start();
  OpenNewPuzzle();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"two00", "one00"}));
}

TEST_F(NewPuzzleTest, ThePreviewSamplesThePictureAndShowsTheSelectedOne) {
  std::vector<uint8_t> pixels(752 * 564);
  // Neighbouring columns differ by 7 and neighbouring lines by 3, modulo 256, so a sample one
  // pixel off is noticed.
  for (int y = 0; y < 564; ++y)
    for (int x = 0; x < 752; ++x) pixels[y * 752 + x] = static_cast<uint8_t>(x * 7 + y * 3);
  std::vector<uint8_t> preview(200 * 150);
  MakePreview(pixels.data(), preview.data());
  for (int r : {0, 1, 77, 149})
    for (int c : {0, 1, 113, 199}) EXPECT_EQ(preview[r * 200 + c], pixels[(r * 564 / 150) * 752 + c * 752 / 200]) << c << "," << r;

  WritePictures("a.yav", 3);
  Start();
  OpenNewPuzzle();
  // The preview is 200 x 150, so its middle lies at (400 + 100, 148 + 75) = (500, 223).
  EXPECT_EQ(Pixel(500, 223), PictureColour(2)) << "the head (last found) is previewed at (400, 148)";
  PressRow(2);
  EXPECT_EQ(Pixel(500, 223), PictureColour(0));
}

TEST_F(NewPuzzleTest, OnePictureHasNoScrollThumbAndDarkArrows) {
  WritePictures("a.yav", 1);
  Start();
  ResourceSet& r = app().res();
  OpenNewPuzzle();
  for (Animation* arrow : {r.n_pointer_u, r.n_pointer_d}) {
    MoveOnto(arrow);
    EXPECT_EQ(arrow->CurrentFrame(), 0) << arrow->EntryName();
  }
  // Moves the pointer off the dialog's arrows so that the bar is compared without a hover in play.
  game.Move(700, 500);
  game.Tick();
  const auto withOne = BarRegion();
  // The same bar with an empty list, and with two pictures (thumb at the top).
  app().pictures().count = 0;
  game.Tick();
  EXPECT_EQ(BarRegion(), withOne) << "no thumb with a single picture";
  // Only the count is changed; the chain still holds one entry, so this serves for drawing and not
  // for scrolling or selecting.
  app().pictures().count = 2;
  game.Tick();
  EXPECT_NE(BarRegion(), withOne) << "the thumb shows from two pictures on";
  // Brings the count back in line with the chain before the fixture stops the game.
  app().pictures().count = 1;
}

TEST_F(NewPuzzleTest, TheBarAndRowsSelectAndTheArrowsScroll) {
  WritePictures("a.yav", 25);
  Start();
  OpenNewPuzzle();
  ResourceSet& r = app().res();

  // The bottom of the scroll bar: (338 - 212) * 25 / 127 = 24, the last, with entry 15 on top.
  game.Move(382, 338);
  game.Down(382, 338);
  game.Tick();
  EXPECT_EQ(app().pictures().selIndex, 24);
  EXPECT_EQ(Index(app().pictures().sel), 24);
  EXPECT_EQ(app().pictures().topIndex, 15);
  EXPECT_EQ(Index(app().pictures().top), 15);
  EXPECT_EQ(app().pictures().selRow, 9);
  game.Up(382, 338);

  // A row: the selection is the top plus the row.
  game.Move(382, 213);
  // Near the top of the bar (213 - 212) * 25 / 127 = 0, which selects the head and brings the rows
  // back to the start.
  game.Down(382, 213);
  game.Tick();
  EXPECT_EQ(app().pictures().topIndex, 0);
  PressRow(9);
  EXPECT_EQ(app().pictures().selIndex, 9);
  EXPECT_EQ(app().pictures().selRow, 9);

  // The arrows scroll the rows by one and leave the selection alone.
  MoveOnto(r.n_pointer_d);
  EXPECT_EQ(r.n_pointer_d->CurrentFrame(), 1);
  MoveOnto(r.n_pointer_u);
  EXPECT_EQ(r.n_pointer_u->CurrentFrame(), 0) << "nothing above the head";
  PressOn(r.n_pointer_d);
  game.Tick();
  EXPECT_EQ(app().pictures().selIndex, 9);
  EXPECT_EQ(app().pictures().topIndex, 1);
  EXPECT_EQ(Index(app().pictures().top), 1);
  EXPECT_EQ(app().pictures().selRow, 8) << "drawn one row higher";
  // With the first row at index 1, row 0 is entry 1 and not the head.
  PressRow(0);
  EXPECT_EQ(app().pictures().selIndex, 1) << "rows count from the first row shown";
  PressOn(r.n_pointer_u);
  game.Tick();
  EXPECT_EQ(app().pictures().selIndex, 1);
  EXPECT_EQ(app().pictures().top, app().pictures().head);
  PressOn(r.n_pointer_u);
  EXPECT_EQ(app().pictures().topIndex, 0) << "never above the head";
  // Twenty presses are more than the 25 - 10 = 15 steps there are, so the later ones must change
  // nothing.
  for (int i = 0; i < 20; ++i) PressOn(r.n_pointer_d);
  EXPECT_EQ(app().pictures().topIndex, 15) << "the last page stays full";
  EXPECT_EQ(Index(app().pictures().top), 15);
  // Sends a move so that the arrow's frame is chosen anew for the last page.
  MoveOnto(r.n_pointer_d);
  EXPECT_EQ(r.n_pointer_d->CurrentFrame(), 0) << "nothing more below";
  EXPECT_EQ(app().pictures().selIndex, 1);
}

// The wheel moves the rows and the scroll thumb with them; the selection stays.
TEST_F(NewPuzzleTest, TheWheelScrollsThreeRowsANotchAndKeepsTheSelection) {
  WritePictures("a.yav", 25);
  Start();
  OpenNewPuzzle();
  PressRow(2);
  game.Tick();
  // Remembers the bar's pixels by the first row's index, beginning with the unscrolled list.
  std::map<int, std::vector<uint16_t>> barAtTop{{0, BarRegion()}};
  struct Step {
    int notches, top;
  };
  // A negative notch scrolls down, three rows each. Both ends are overshot: from 12, three notches
  // down would give 21 and stop at 15; later, from 12 again, nine up would give -15 and stop at 0.
  for (const Step& s : {Step{-1, 3}, Step{-2, 9}, Step{-1, 12}, Step{-3, 15}, Step{1, 12}, Step{9, 0}}) {
    SCOPED_TRACE(s.top);
    game.Wheel(s.notches, 300, 250);
    EXPECT_EQ(app().pictures().topIndex, s.top) << s.notches;
    EXPECT_EQ(Index(app().pictures().top), s.top);
    EXPECT_EQ(app().pictures().selIndex, 2);
    game.Tick();
    EXPECT_EQ(Pixel(500, 223), PictureColour(22)) << "the selection keeps its preview, shown or not";
    // emplace keeps an entry already there, so when 12 and 0 come round again the bar is compared
    // with its first picture, now reached from the other direction.
    const auto [seen, fresh] = barAtTop.emplace(s.top, BarRegion());
    if (!fresh) {
      EXPECT_EQ(BarRegion(), seen->second) << "the thumb stands where it stood for these rows";
    }
  }
  for (auto a = barAtTop.begin(); a != barAtTop.end(); ++a)
    for (auto b = std::next(a); b != barAtTop.end(); ++b)
      EXPECT_NE(a->second, b->second) << "the thumb follows the rows: first rows " << a->first << " and " << b->first;
}

// The thumb travels 115 pixels. With more than ten entries the offset is top * 115 / (count - 10),
// as in 6 * 115 / 15 = 46; with ten or fewer the rows cannot scroll and it is sel * 115 / (count -
// 1), as in 2 * 115 / 4 = 57. A single entry gives 0, which also keeps that divisor from being
// zero.
TEST(ListThumb, StandsForTheRowsShownOrInAShortListForTheSelection) {
  struct Case {
    int count, top, sel, offset;
  } cases[] = {{25, 0, 24, 0}, {25, 15, 0, 115}, {25, 6, 2, 46}, {11, 1, 0, 115}, {10, 0, 9, 115}, {5, 0, 2, 57}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    ui::ListState<PictureEntry> list;
    list.count = c.count;
    list.topIndex = c.top;
    list.selIndex = c.sel;
    EXPECT_EQ(ui::ThumbOffset(list), c.offset) << c.count << " entries, first row " << c.top << ", selected " << c.sel;
  }
}

TEST_F(NewPuzzleTest, AClickBelowTheLastEntrySelectsTheLast) {
  WritePictures("a.yav", 3);
  Start();
  OpenNewPuzzle();
  // Row 8 of a list of three lies past its end, so the index is held at 2.
  PressRow(8);
  EXPECT_EQ(app().pictures().selIndex, 2);
  EXPECT_EQ(app().pictures().sel->next, nullptr);
}

TEST_F(NewPuzzleTest, AnEmptyListDoesNothing) {
  Start();
  OpenNewPuzzle();
  EXPECT_EQ(app().pictures().count, 0);
  PressRow(3);
  // The bar's formula has a count of 0 to work with here, and there is no entry to select.
  game.Move(382, 300);
  game.Down(382, 300);
  game.ClickOn(app().res().n_open);
  EXPECT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_FALSE(app().table().HasPuzzle());
}

TEST_F(NewPuzzleTest, CancelReturnsToTheMenuOrToThePuzzle) {
  WritePictures("a.yav", 2);
  Start();
  OpenNewPuzzle();
  game.ClickOn(app().res().n_cancel);
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_TRUE(app().menusOpen());
  EXPECT_EQ(app().pictures().head, nullptr);

  OpenNewPuzzle();
  // pic01 heads the list, so row 1 is pic00, the name checked below.
  PressRow(1);
  StartSelectedPuzzle();
  EXPECT_STREQ(app().table().PuzzleName(), "pic00");
  EXPECT_STREQ(app().table().PuzzlePack(), "a.yav");
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_EQ(app().pictures().head, nullptr);

  game.ClickOn(app().res().knopka);
  OpenNewPuzzle();
  // Escape with a puzzle on the table goes back to it, where cancel over an empty table went to
  // the menu.
  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_FALSE(app().menusOpen());
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_STREQ(app().table().PuzzleName(), "pic00");
}

TEST_F(NewPuzzleTest, APuzzleThatCannotBeCutLeavesAnEmptyTableUnderTheMenu) {
  WritePictures("a.yav", 1);
  Start();
  OpenNewPuzzle();
  StartSelectedPuzzle();
  game.ClickOn(app().res().knopka);
  OpenNewPuzzle();
  std::snprintf(app().settings().cutName, sizeof app().settings().cutName, "nocut");
  // Clicks the button directly because StartSelectedPuzzle asserts that a puzzle results. The
  // earlier puzzle must be gone as well.
  game.ClickOn(app().res().n_open);
  EXPECT_FALSE(app().table().HasPuzzle());
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_TRUE(app().menusOpen());
  EXPECT_EQ(app().pictures().head, nullptr);
  // Escape closes the game only over an empty table, so this shows that the menu too sees no
  // puzzle.
  Key(Key::Escape);
  EXPECT_TRUE(game.Closed());
}
}  // namespace

namespace {
using menutest::MenuTest;

// A large table that records what it was asked and answers as told.
class FakeLargeTable : public ui::LargeTableStarter {
 public:
  explicit FakeLargeTable(bool answer) : answer_(answer) {}
  bool StartLarge(const char* picture, const char* pack, int count) override {
    // Recorded before answering, so a refused request is seen too.
    asked.push_back(std::string(picture) + " " + pack + " " + std::to_string(count));
    return answer_;
  }
  std::vector<std::string> asked;

 private:
  bool answer_;
};

TEST_F(MenuTest, StartAsksTheLargeTableWhenItIsChosenAndOtherwiseCutsTheClassicOne) {
  const struct {
    const char* what;
    TableKind kind;
    int starter;  // 0: none, 1: one that starts, 2: one that refuses
    bool askedLarge, classicCut;
  } cases[] = {
      {"no large table: the classic one", TableKind::Large, 0, false, true},
      {"the large table starts it", TableKind::Large, 1, true, false},
      {"the large table refuses: the same picture on the classic one", TableKind::Large, 2, true, true},
      {"the classic table chosen", TableKind::Classic, 1, false, true},
  };
  WritePictures("a.yav", 2);
  for (const auto& c : cases) {
    Start();
    app().settings().tableKind = c.kind;
    app().settings().largeCount = 1000;
    // Made anew for each case, so the requests of one do not show up in the next.
    FakeLargeTable fake(c.starter == 1);
    ui::KeyNavigation keys;
    // The game's own dialog has no large table (the app offers none yet); this one has the fake.
    ui::Services services{app(),          app().res(),    app().table(),     app().settings(), app().TableDisplay(),
                          &app().packs(), app().folders(), app().menuLayer(), keys,             c.starter ? &fake : nullptr};
    ui::NewPuzzleScreen dialog(services);
    // Opens the app's own dialog as well, which puts the app on the new-puzzle screen; the dialog
    // under test then opens with a list of its own.
    game.ClickOn(app().res().k_new);
    dialog.Open();
    ASSERT_NE(app().pictures().sel, nullptr);
    ASSERT_NE(dialog.Pictures().sel, nullptr) << c.what;
    // Copied as a string because the entry goes when the dialog drops its list on starting.
    const std::string picked = dialog.Pictures().sel->Name();
    int x = 0, y = 0;
    ASSERT_TRUE(Middle(app().res().n_open, x, y));
    // Handed straight to the dialog under test; sent through the game, the release would reach the
    // app's own dialog, which has no large table.
    dialog.Handle(ScreenInput{Event::Up(MouseButton::Left, x, y), x, y});

    // pic01 is the head and so selected, which makes the expected request "pic01 a.yav 1000".
    EXPECT_EQ(fake.asked, c.askedLarge ? std::vector<std::string>{picked + " a.yav 1000"} : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(app().table().HasPuzzle(), c.classicCut) << c.what;
    if (c.classicCut) {
      EXPECT_EQ(app().table().PuzzleName(), picked) << c.what;
      EXPECT_EQ(app().screen(), Screen::Play) << c.what;
      EXPECT_EQ(app().table().Settings().tableKind, TableKind::Classic) << c.what << ": the puzzle's own kind";
      EXPECT_EQ(app().settings().tableKind, c.kind) << c.what << ": the next puzzle's stays chosen";
    }
    EXPECT_EQ(dialog.Pictures().head, nullptr) << c.what << ": the dialog lets go of its list";
    // Ends this run so that the next case can start the game afresh on the same folder.
    game.Stop();
  }
}
}  // namespace
