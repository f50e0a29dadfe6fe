// The menus without a pointer: from the main menu, keys alone reach every dialog and do what its
// buttons do; the focus ring shows from the first Tab and a pointer move takes it away.
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "menu_fixture.h"
#include "puzzle/cut_choices.h"
#include "puzzle/puzzle_settings.h"
#include "save/saved_puzzle.h"
#include "save/settings_file.h"
#include "ui/key_focus.h"
#include "ui/picture_list.h"

namespace {
using menutest::MenuTest;

enum class From {
  Pictures,  // three pictures (listed pic02, pic01, pic00) and a help text of 95 lines
  Saved,     // the same and a save of pic02, made from the keyboard
  Kept,      // the same with a puzzle of pic02 kept from the last run: the menu opens over it
};

class KeyboardTest : public MenuTest {
 protected:
  // Saved and Kept play a first run by keys, stop it and start again in the same folder, so what
  // the second run finds came through files. The pictures and the help text are written before any
  // start, ready for both runs.
  void Prepare(From setup) {
    WritePictures("a.yav", 3);
    std::string help;
    for (int i = 0; i < 95; ++i) help += "line " + std::to_string(i) + "\n";
    WriteFile("readme.txt", help);
    if (setup == From::Pictures) return Start();
    // Set before the first run, so that its puzzle goes into the resume slot, and still on for the
    // second, which takes it up. For Saved it is off, and the puzzle can come back through the
    // save file alone.
    game.KeepPuzzles(setup == From::Kept);
    Start();
    Keys("tab enter enter");  // a puzzle of the list's first picture
    ASSERT_EQ(app().screen(), Screen::Play);
    if (setup == From::Saved) {
      // The exit question's Save, two to the left of Back, saves and ends the game (the focus
      // still shows from the menu).
      Keys("esc left left enter enter");
      ASSERT_TRUE(game.Closed());
      ASSERT_TRUE(std::filesystem::exists(SavedPuzzlePath(dir_, "pic02", ".prp")));
    }
    // Needed even after Saved has closed its own window: the harness holds the ended game until
    // Stop().
    game.Stop();
    Start();
    ASSERT_EQ(app().screen(), Screen::MainMenu);
    ASSERT_EQ(app().table().HasPuzzle(), setup == From::Kept);
  }

  // Key names, each pressed and released and followed by a frame; "s-tab" is Shift+Tab.
  void Keys(const std::string& names) {
    static const std::map<std::string, ::Key> kKeys = {
        {"tab", Key::Tab},     {"up", Key::Up},         {"down", Key::Down},   {"left", Key::Left},
        {"right", Key::Right}, {"enter", Key::Return},  {"space", Key::Space}, {"esc", Key::Escape},
        {"home", Key::Home},   {"end", Key::End},       {"pgup", Key::PageUp}, {"pgdn", Key::PageDown},
    };
    std::istringstream in(names);
    for (std::string name; in >> name;) {
      if (game.Closed()) return;
      if (name == "s-tab") {
        game.KeyDown(Key::Shift);
        game.Key(Key::Tab);
        game.KeyUp(Key::Shift);
      } else if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        // Digits are picked out before letters, as both are names of one character. Longer names
        // must be in the table; an unknown one fails the test and ends this call.
        game.Key(DigitKey(name[0] - '0'));
      } else if (name.size() == 1) {
        game.Key(LetterKey(name[0]));
      } else {
        auto k = kKeys.find(name);
        ASSERT_NE(k, kKeys.end()) << name;
        game.Key(k->second);
      }
      // One frame per key, which also counts toward the timeout of typed names.
      if (!game.Closed()) game.Tick();
    }
  }

 public:
  // Public because the routes' checks reach the fixture through a KeyboardTest&, where protected
  // members are closed to them.
  bool Saved(const char* name) const { return std::filesystem::exists(SavedPuzzlePath(dir_, name, ".prp")); }
  const std::string& Folder() const { return dir_; }
};

// One path from the main menu: the state Prepare sets up, the keys, the screen they must end on,
// and an optional check that runs last, also on a game that has ended.
struct Route {
  const char* what;
  From setup;
  const char* keys;
  Screen reached;  // Screen::Idle: the game has ended
  std::function<void(KeyboardTest&, PuzzleApp&)> check = nullptr;
};

// The check keeps the pointer and not the text, so the name must outlive it; the routes pass
// string literals.
std::function<void(KeyboardTest&, PuzzleApp&)> Playing(const char* name) {
  return [name](KeyboardTest&, PuzzleApp& app) {
    EXPECT_TRUE(app.table().HasPuzzle());
    EXPECT_STREQ(app.table().PuzzleName(), name);
  };
}

TEST_F(KeyboardTest, EveryDialogIsReachedAndEveryActionDoneByKeysAlone) {
  const Route routes[] = {
      {"Enter on the list starts its picture", From::Pictures, "tab enter enter", Screen::Play, Playing("pic02")},
      {"the arrows choose the picture", From::Pictures, "tab enter down down enter", Screen::Play, Playing("pic00")},
      {"End, then Up, then Space", From::Pictures, "tab enter end up space", Screen::Play, Playing("pic01")},
      {"Page Down holds at the last, Home at the first", From::Pictures, "tab enter pgdn home pgdn pgup down enter",
       Screen::Play, Playing("pic01")},
      {"Tab to Start", From::Pictures, "tab enter tab enter", Screen::Play, Playing("pic02")},
      {"Cancel goes back to the menu", From::Pictures, "tab enter tab tab enter", Screen::MainMenu,
       [](KeyboardTest&, PuzzleApp& app) { EXPECT_FALSE(app.table().HasPuzzle()); }},
      {"Escape leaves the picture list", From::Pictures, "tab enter esc", Screen::MainMenu},
      {"Options: the classic table, its cut, both boxes and a limit, kept for the next start", From::Pictures,
       "tab enter s-tab enter down enter up enter down down down enter down enter down 5 0 enter esc",
       Screen::NewPuzzle,
       [](KeyboardTest& t, PuzzleApp& app) {
         // `defaults` gives the values to compare with, while `kept` is filled from the files,
         // which shows that the changes reached the folder and not just the running game.
         PuzzleSettings defaults, kept;
         EXPECT_EQ(app.settings().tableKind, TableKind::Classic);
         EXPECT_EQ(app.settings().largeCount, defaults.largeCount);
         EXPECT_STREQ(app.settings().cutName, NextCut(defaults.cutName));
         EXPECT_FALSE(app.settings().rotationEnabled);
         EXPECT_FALSE(app.settings().joinEnabled);
         EXPECT_EQ(app.settings().turnHintLimit, 50);
         EXPECT_EQ(app.settings().fetchHintLimit, defaults.fetchHintLimit);
         ASSERT_TRUE(ReadSettingsFile(SettingsPath(t.Folder()), kept));
         EXPECT_EQ(kept.turnHintLimit, 50);
         EXPECT_FALSE(kept.rotationEnabled);
         ASSERT_TRUE(ReadTableChoiceFile(TableChoicePath(t.Folder()), kept));
         EXPECT_EQ(kept.tableKind, TableKind::Classic);
       }},
      {"Options: from the classic table to the large one of 1000 pieces, kept", From::Pictures,
       "tab enter s-tab enter down enter down enter up up enter enter enter enter esc", Screen::NewPuzzle,
       [](KeyboardTest& t, PuzzleApp& app) {
         PuzzleSettings defaults, kept;
         EXPECT_EQ(app.settings().tableKind, TableKind::Large);
         EXPECT_EQ(app.settings().largeCount, 1000);
         EXPECT_STREQ(app.settings().cutName, defaults.cutName) << "the classic cut stays as it was";
         ASSERT_TRUE(ReadTableChoiceFile(TableChoicePath(t.Folder()), kept));
         EXPECT_EQ(kept.tableKind, TableKind::Large);
         EXPECT_EQ(kept.largeCount, 1000);
       }},
      {"a limit's field closes as the focus leaves it; Back by Enter", From::Pictures,
       "tab enter s-tab enter down down down down down 7 down tab enter", Screen::NewPuzzle,
       [](KeyboardTest&, PuzzleApp& app) {
         // No Enter closed this field: moving down has to close it and store the number, and the
         // single 7 ends up as 70.
         EXPECT_EQ(app.numberField(), nullptr);
         EXPECT_EQ(app.settings().turnHintLimit, 70);
       }},
      {"Open: Enter on the list opens the save", From::Saved, "tab down enter enter", Screen::Play, Playing("pic02")},
      {"Open by its button", From::Saved, "tab down enter tab enter", Screen::Play, Playing("pic02")},
      {"Open, then Cancel", From::Saved, "tab down enter tab tab enter", Screen::MainMenu},
      {"Help: Shift+Tab to the page-down button pages", From::Pictures, "tab down down enter s-tab enter", Screen::Help,
       [](KeyboardTest&, PuzzleApp& app) { EXPECT_EQ(app.help().top, 30); }},
      {"Help: End and Home go to the last and first page", From::Pictures, "tab down down enter end", Screen::Help,
       [](KeyboardTest&, PuzzleApp& app) { EXPECT_EQ(app.help().top, 90); }},
      {"Help: Page Up from the last page", From::Pictures, "tab down down enter end home pgdn pgdn pgup", Screen::Help,
       [](KeyboardTest&, PuzzleApp& app) { EXPECT_EQ(app.help().top, 30); }},
      {"Help: Enter on Close", From::Pictures, "tab down down enter enter", Screen::MainMenu},
      {"Exit asked, Back", From::Pictures, "tab up enter enter", Screen::MainMenu},
      {"Exit asked, Quit", From::Pictures, "tab up enter left enter", Screen::Idle},
      {"Information over the kept puzzle", From::Kept, "tab down down down enter", Screen::Information},
      {"Information, then Escape to the puzzle", From::Kept, "tab down down down enter esc", Screen::Play,
       Playing("pic02")},
      {"Save over the kept puzzle", From::Kept, "tab down down enter enter", Screen::Play,
       [](KeyboardTest& t, PuzzleApp&) { EXPECT_TRUE(t.Saved("pic02")); }},
      {"Save, then Cancel", From::Kept, "tab down down enter tab enter", Screen::Play,
       [](KeyboardTest& t, PuzzleApp&) { EXPECT_FALSE(t.Saved("pic02")); }},
      {"Exit asked with a puzzle: Save ends the game saved", From::Kept, "tab up enter left left enter enter",
       Screen::Idle, [](KeyboardTest& t, PuzzleApp&) { EXPECT_TRUE(t.Saved("pic02")); }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    // gtest calls SetUp and TearDown once per test, so the loop repeats them to give each route a
    // new fixture state. TearDown leads because the test's own SetUp has already run, and gtest's
    // final TearDown pairs with the last SetUp made here.
    TearDown();
    SetUp();
    Prepare(r.setup);
    // An ASSERT in Prepare leaves Prepare and not this test, so the failure is asked for here. The
    // question covers the whole test: a fatal failure in an earlier route's keys or check also
    // ends the loop at this point.
    if (HasFatalFailure()) return;
    Keys(r.keys);
    if (r.reached == Screen::Idle) {
      EXPECT_TRUE(game.Closed());
    } else {
      ASSERT_FALSE(game.Closed());
      EXPECT_EQ(app().screen(), r.reached);
    }
    // app() still answers for a game that has ended, because the harness keeps it until Stop().
    if (r.check) r.check(*this, app());
  }
}

TEST_F(KeyboardTest, TheRingShowsFromTheFirstTabAndThePointerTakesItAway) {
  Prepare(From::Pictures);
  const std::vector<uint16_t> before = Region(0, 0, kScreenWidth, kScreenHeight);
  ui::FocusBox box;
  ASSERT_TRUE(ui::ImageBox(&app().res().k_new, box));
  // Frames hold 16-bit pixels, so the colour is made in the display's own layout before it is
  // compared with them.
  const uint16_t gold = MakeColour(app().display().Layout(), 255, 208, 72);
  // A point centred above the button, three pixels over its top edge: a box from 100 to 180 with
  // its top at 50 would give (140, 47).
  const int x = (box.left + box.right) / 2, y = box.top - 3;
  EXPECT_NE(Pixel(x, y), gold);

  Keys("tab");
  EXPECT_EQ(Pixel(x, y), gold) << "the ring above the focused button";
  EXPECT_EQ(app().res().k_new->CurrentFrame(), 1) << "and the button lit as under the pointer";
  Keys("down");
  EXPECT_NE(Pixel(x, y), gold) << "the ring went on to the next button";

  game.Move(0, 0);  // where the pointer stood
  game.Tick();
  EXPECT_EQ(Region(0, 0, kScreenWidth, kScreenHeight), before) << "the mouse's frame, as before any key";
  Keys("down enter");
  EXPECT_EQ(app().screen(), Screen::MainMenu) << "with the ring hidden the arrows and Enter do nothing";
  // Down moved the focus one button on before the pointer hid the ring. This Tab brings the ring
  // back without moving it further, so Enter opens that button's dialog and not the one after it.
  Keys("tab enter");
  EXPECT_EQ(app().screen(), Screen::Open) << "the first Tab shows the focus where it was left";
}

TEST_F(KeyboardTest, AListUsedWithTheMouseIgnoresTheArrowsUntilTab) {
  Prepare(From::Pictures);
  OpenNewPuzzle();
  Keys("down down");
  EXPECT_EQ(app().pictures().selIndex, 0);
  // Tab here shows the focus on the list and stays there, so Down moves the selection from 0 to 1.
  Keys("tab down");
  EXPECT_EQ(app().pictures().selIndex, 1);
}

TEST_F(KeyboardTest, TypingTheStartOfANameSelectsItWithinATimeoutOfTicks) {
  // Added as ant, bat, bee, cow, the pictures are listed the other way round: cow, bee, bat, ant.
  PackWriter w;
  w.SetMethod(StreamMethod::Lzss);
  for (const char* name : {"ant", "bat", "bee", "cow"})
    ASSERT_TRUE(w.AddEntry(name, MakeTag("fons"), menutest::PictureBytes(menutest::PictureColour(1))));
  ASSERT_TRUE(w.Write(dir_ + "a.yav")) << w.Error();
  Start();
  Keys("tab enter");
  auto selected = [&] { return std::string(app().pictures().sel ? app().pictures().sel->Name() : ""); };
  ASSERT_EQ(selected(), "cow") << "the last found heads the list";
  struct Step {
    const char* keys;
    int waitTicks;  // before the keys
    const char* selected;
  };
  // In the order cow, bee, bat, ant, the first b goes from cow to bee and the second to bat; after
  // 20 ticks b passes ant and cow and comes round to bee. An a straight after it makes "ba", which
  // finds bat; after another pause a alone finds ant.
  const Step steps[] = {
      {"b", 0, "bee"},  // the first name with the letter after the selection
      {"b", 0, "bat"},  // the same letter again: the next one
      {"b", 20, "bee"}, // after a pause a new start; around the list
      {"a", 0, "bat"},  // "ba" from the selection on
      {"a", 20, "ant"}, // after a pause "a" alone
      {"x", 0, "ant"},  // no name starts so: the selection stays
  };
  for (const Step& s : steps) {
    // Tick(0) adds no wait, so such a key follows the last one by the single frame Keys() gives
    // it, within the timeout; 20 more ticks are enough to pass it.
    game.Tick(s.waitTicks);
    Keys(s.keys);
    EXPECT_EQ(selected(), s.selected) << s.keys << " after " << s.waitTicks << " ticks";
  }
}
}  // namespace
