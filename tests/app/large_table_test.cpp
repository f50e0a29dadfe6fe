// The large table's play screen through the whole game: the assembly, drags at several zooms,
// the tray's groups over the felt's, zoom about the pointer, the frame at any window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>

#include "app/felt_frame.h"
#include "app/felt_play_controller.h"
#include "app/puzzle_app.h"
#include "felt/felt_table.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "game_harness.h"
#include "scratch_game_folder.h"

namespace {
constexpr const char* kPicture = "Coral reef";
constexpr const char* kPack = "tessaro.yav";

class LargeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Start(folder.Dir()));
    game.backend().SetWindowSize(1280, 800);
    game.Pump();
  }
  void Open(int count, bool rotation) {
    game.app().settings().rotationEnabled = rotation;
    ASSERT_TRUE(game.app().StartLarge(kPicture, kPack, count));
    ASSERT_EQ(game.app().screen(), Screen::LargePlay);
  }
  felt::FeltTable& Table() { return game.app().largePlay().Table(); }
  const felt::View& View() { return Table().Value().view; }
  void Window(int& w, int& h) { game.app().largePlay().WindowSize(w, h); }
  felt::Point FeltAt(int wx, int wy) {
    int w = 0, h = 0;
    Window(w, h);
    return FeltPlayController::FeltAt(View(), wx, wy, w, h);
  }
  void Button(bool down, MouseButton b, int wx, int wy) {
    game.backend().ButtonInWindow(down, b, wx, wy);
    game.Pump();
  }
  void MoveTo(int wx, int wy) {
    game.backend().MouseMoveInWindow(wx, wy);
    game.Pump();
  }
  void WheelAt(int notches, int wx, int wy) {
    game.backend().WheelInWindow(notches, wx, wy);
    game.Pump();
  }
  // A window pixel, clear of the frame, where the hit test finds `group`; false when none shows.
  bool PointOn(int32_t group, int& wx, int& wy) {
    int w = 0, h = 0;
    Window(w, h);
    const FeltTransform t = MakeFeltTransform(View(), w, h);
    const WindowBox b = t.ToWindow(Table().GroupBox(group));
    for (int y = std::max(b.y + b.h / 2 - b.h / 4, 40); y < std::min(b.Bottom(), h - 30); ++y)
      for (int x = std::max(b.x + b.w / 2 - b.w / 4, 50); x < std::min(b.Right(), w - 30); ++x) {
        const felt::Point f = FeltAt(x, y);
        if (Table().HitTest(f.x, f.y) == group) {
          wx = x;
          wy = y;
          return true;
        }
      }
    return false;
  }
  // Drags the group holding `piece` by a felt offset, through the pointer at the current zoom.
  void DragPiece(int32_t piece, int32_t dx, int32_t dy) {
    int wx = 0, wy = 0;
    ASSERT_TRUE(PointOn(Table().GroupOf(piece), wx, wy)) << "piece " << piece << " is not in the window";
    const int s = View().scale;
    const int tx = wx + static_cast<int>(std::lround(dx * s / 1024.0));
    const int ty = wy + static_cast<int>(std::lround(dy * s / 1024.0));
    Button(true, MouseButton::Left, wx, wy);
    MoveTo((wx + tx) / 2, (wy + ty) / 2);
    MoveTo(tx, ty);
    Button(false, MouseButton::Left, tx, ty);
  }
  // Zooms with the wheel about a window pixel over `piece` until the scale reaches `scale`.
  void ZoomOn(int32_t piece, int32_t scale) {
    for (int i = 0; i < 40 && View().scale < scale; ++i) {
      int w = 0, h = 0;
      Window(w, h);
      const FeltTransform t = MakeFeltTransform(View(), w, h);
      const WindowBox b = t.ToWindow(Table().GroupBox(Table().GroupOf(piece)));
      WheelAt(1, std::clamp(b.x + b.w / 2, 60, w - 60), std::clamp(b.y + b.h / 2, 60, h - 60));
    }
  }
  FeltTransform Transform() {
    int w = 0, h = 0;
    Window(w, h);
    return MakeFeltTransform(View(), w, h);
  }
  // A press at one window pixel, a move through the middle and the release at another.
  void DragWindow(int x0, int y0, int x1, int y1) {
    Button(true, MouseButton::Left, x0, y0);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
    MoveTo(x1, y1);
    Button(false, MouseButton::Left, x1, y1);
  }
  // Menu, Save puzzle, Save, as the player does it; then another puzzle and the save opened over
  // it as the open dialog does.
  void SaveAndOpen() {
    Button(true, MouseButton::Left, 20, 18);
    Button(false, MouseButton::Left, 20, 18);
    ASSERT_EQ(game.app().screen(), Screen::MainMenu);
    game.Tick();
    game.Click(416, 276);
    game.Tick();
    ASSERT_EQ(game.app().screen(), Screen::Save);
    game.Click(524, 251);
    game.Tick();
    ASSERT_EQ(game.app().screen(), Screen::LargePlay);
    const std::string path = folder.Dir() + "Coral reef.prl";
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(game.app().StartLarge(kPicture, kPack, 200));
    game.app().EnterMainMenu();
    ASSERT_EQ(game.app().OpenLargeSave(path), LoadFailure::None);
    game.app().LeaveMainMenu();
    game.app().GoTo(Screen::Play);
    ASSERT_EQ(game.app().screen(), Screen::LargePlay);
    game.Tick();
  }
  felt::Point Origin(int32_t piece) {
    return Table().Value().groups[static_cast<size_t>(Table().GroupOf(piece))].origin;
  }

  ScratchGameFolder folder;  // what the game writes stays the test's
  std::string kept;
  GameHarness game;
};

// The groups as a player would see them: pieces, place, turn and tray, back to front.
std::string Groups(const felt::State& s) {
  std::string out;
  for (const felt::Group& g : s.groups) {
    out += std::to_string(g.origin.x) + ',' + std::to_string(g.origin.y) + ',' + std::to_string(g.turn) + ',' +
           std::to_string(g.tray) + ':';
    for (int32_t p : g.pieces) out += std::to_string(p) + ' ';
    out += ';';
  }
  return out;
}

TEST_F(LargeTable, TheAssemblySolvesAThousandPiecesAndTheViewShowsThePicture) {
  Open(1000, true);
  Table().SetFetchStep(1 << 20);
  game.Key(Key::A);
  for (int i = 0; i < 4000 && !Table().Solved(); ++i) game.Tick();
  ASSERT_TRUE(Table().Solved());
  EXPECT_EQ(Table().GroupCount(), 1);
  game.Tick();
  const felt::State& s = Table().Value();
  EXPECT_EQ(s.groups[0].origin, s.place);
  // The picture fills the window and lies wholly inside it.
  int w = 0, h = 0;
  Window(w, h);
  const WindowBox b = MakeFeltTransform(s.view, w, h).ToWindow(Table().GroupBox(0));
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  EXPECT_LE(b.Right(), w);
  EXPECT_LE(b.Bottom(), h);
  EXPECT_GT(b.w, w / 2);
  // It stands a while, then its scene plays over it; the scene's end lets the puzzle go.
  for (int i = 0; i < felt::kFinishedTicks + 2 && game.app().screen() == Screen::LargePlay; ++i) game.Tick();
  EXPECT_EQ(game.app().screen(), Screen::Scene);
  EXPECT_TRUE(game.backend().ShowsWindowFrame());
  EXPECT_EQ(game.backend().ChangesMissed(), 0);
}

TEST_F(LargeTable, F12WritesTheWindowAtItsSizeAsPng) {
  Open(200, true);
  game.Key(Key::F12);
  const std::string path = folder.Dir() + "Screenshots/00.png";
  ASSERT_TRUE(std::filesystem::exists(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_EQ(in.gcount(), 24);
  EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
  auto be = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(be(16), 1280);  // IHDR: the window's width and height
  EXPECT_EQ(be(20), 800);
  // Its notice shows on the window, bottom centre, on parchment, and goes in time.
  game.Tick();
  ASSERT_NE(game.app().display().Notices().Current(), nullptr);
  auto parchment = [&] {
    const uint32_t p = game.backend().LastWindowFrame()[static_cast<size_t>(800 - 20) * 1280 + 640];
    return std::abs(static_cast<int>(p >> 16 & 0xFF) - 0xF4) < 10 && std::abs(static_cast<int>(p >> 8 & 0xFF) - 0xE8) < 10;
  };
  EXPECT_TRUE(parchment());
  game.Tick(kNoticeFrames + 1);
  EXPECT_EQ(game.app().display().Notices().Current(), nullptr);
  EXPECT_FALSE(parchment());
  EXPECT_EQ(game.backend().ChangesMissed(), 0);
}

TEST_F(LargeTable, DragsJoinPiecesAtThreeZooms) {
  Open(500, false);
  const cutgen::GeneratedCut& cut = Table().Cut();
  const int32_t cols = Table().Value().cols;
  const int32_t scales[] = {View().scale, 1024, 2048};
  for (int k = 0; k < 3; ++k) {
    // A piece and its right neighbour, away from each other's earlier joins.
    const int32_t p = (4 + 5 * k) * cols + 4 + 6 * k;
    const int32_t q = p + 1;
    ASSERT_LT(q, static_cast<int32_t>(cut.pieces.size()));
    game.Key(Key::Home);
    if (k > 0) {
      // Brought near at the whole felt's zoom first, short of the snap.
      const felt::Point to = Origin(p), from = Origin(q);
      DragPiece(q, to.x - from.x + 60, to.y - from.y + 45);
      ASSERT_NE(Table().GroupOf(p), Table().GroupOf(q));
      ZoomOn(p, scales[k]);
      EXPECT_GE(View().scale, scales[k]);
      // The pair in the middle of the window.
      int w = 0, h = 0;
      Window(w, h);
      const WindowBox b = MakeFeltTransform(View(), w, h).ToWindow(Table().GroupBox(Table().GroupOf(p)));
      game.app().largePlay().PanBy(b.x + b.w / 2 - w / 2, b.y + b.h / 2 - h / 2);
    }
    const int32_t groups = Table().GroupCount();
    const felt::Point to = Origin(p), from = Origin(q);
    DragPiece(q, to.x - from.x, to.y - from.y);
    EXPECT_EQ(Table().GroupOf(p), Table().GroupOf(q)) << "zoom " << View().scale;
    EXPECT_EQ(Table().GroupCount(), groups - 1);
  }
  EXPECT_EQ(felt::JoinsMade(Table().Value()), 3);
  EXPECT_EQ(game.backend().ChangesMissed(), 0);
}

TEST_F(LargeTable, ATrayGroupIsTakenBeforeTheFeltGroupUnderIt) {
  Open(500, false);
  const felt::Box tray = Table().Value().trays.at(0).box;
  // One group into the tray by a drag, another lying on the felt under it (moved there by the
  // model, which puts nothing into the tray before a drop).
  int wx = 0, wy = 0;
  ASSERT_TRUE(PointOn(Table().GroupOf(7), wx, wy));
  const felt::Point at = FeltAt(wx, wy);
  const felt::Point into{tray.x + 40, tray.y + 40};
  DragPiece(7, into.x - at.x, into.y - at.y);
  const int32_t inTray = Table().GroupOf(7);
  ASSERT_NE(Table().Value().groups[static_cast<size_t>(inTray)].tray, felt::kNoTray);
  const felt::Box held = Table().GroupBox(inTray);
  const int32_t under = Table().TakeToTop(Table().GroupOf(300));
  const felt::Box b = Table().GroupBox(under);
  Table().Drag(under, held.x - b.x, held.y - b.y);
  ASSERT_EQ(Table().Value().groups[static_cast<size_t>(Table().GroupOf(300))].tray, felt::kNoTray);
  game.Tick();
  ASSERT_TRUE(PointOn(Table().GroupOf(7), wx, wy));
  const felt::Point press = FeltAt(wx, wy);
  ASSERT_TRUE(Table().GroupBox(Table().GroupOf(300)).Contains(press.x, press.y));
  Button(true, MouseButton::Left, wx, wy);
  MoveTo(wx - 200, wy + 30);
  Button(false, MouseButton::Left, wx - 200, wy + 30);
  // The tray's group came out and moved; the felt's stayed.
  EXPECT_EQ(Table().Value().groups[static_cast<size_t>(Table().GroupOf(7))].tray, felt::kNoTray);
  EXPECT_EQ(Table().GroupBox(Table().GroupOf(300)).x, held.x);
}

TEST_F(LargeTable, ZoomAboutThePointerKeepsTheFeltPointUnderIt) {
  Open(500, true);
  struct Case {
    int notches, wx, wy;
  } cases[] = {{3, 200, 150}, {2, 1100, 700}, {-1, 640, 400}, {4, 90, 760}, {-2, 1200, 60}};
  for (const Case& c : cases) {
    const felt::Point before = FeltAt(c.wx, c.wy);
    const int32_t was = View().scale;
    WheelAt(c.notches, c.wx, c.wy);
    const felt::Point after = FeltAt(c.wx, c.wy);
    EXPECT_NE(View().scale, was) << c.notches;
    // Within the width of one window pixel on the felt at either zoom, unless the view met the
    // felt's edge.
    const int slack = 1024 / std::min(View().scale, was) + 2;
    EXPECT_LE(std::abs(after.x - before.x), slack) << c.notches << " at " << c.wx << "," << c.wy;
    EXPECT_LE(std::abs(after.y - before.y), slack) << c.notches << " at " << c.wx << "," << c.wy;
  }
  // From the whole felt to two window pixels a picture pixel, no further either way.
  WheelAt(-30, 640, 400);
  int w = 0, h = 0;
  Window(w, h);
  EXPECT_EQ(View().scale, FeltPlayController::MinScale(Table().Value(), w, h));
  WheelAt(60, 640, 400);
  EXPECT_EQ(View().scale, FeltPlayController::kMaxScale);
}

TEST_F(LargeTable, AResizeLaysTheFrameOutAtOnceWithTheKnobInItsCorner) {
  Open(500, true);
  const HeadlessBackend& b = game.backend();
  ASSERT_EQ(b.WindowFrameWidth(), 1280);
  const uint32_t* f = b.LastWindowFrame();
  const uint32_t knob = f[18 * 1280 + 20];
  const uint32_t badge = f[14 * 1280 + 1280 - 60];
  EXPECT_TRUE(game.app().largePlay().KnobAt(20, 18));
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{700, 500}}) {
    game.backend().SetWindowSize(w, h);
    game.Pump();  // no tick: the Resize alone presents
    ASSERT_EQ(b.WindowFrameWidth(), w);
    ASSERT_EQ(b.WindowFrameHeight(), h);
    const uint32_t* g = b.LastWindowFrame();
    EXPECT_EQ(g[18 * w + 20], knob);
    EXPECT_EQ(g[14 * w + w - 60], badge);
    EXPECT_TRUE(game.app().largePlay().KnobAt(20, 18));
    EXPECT_FALSE(game.app().largePlay().KnobAt(w / 2, h / 2));
  }
  // The knob opens the menu; the window's close button asks first, as Escape does.
  Button(true, MouseButton::Left, 20, 18);
  Button(false, MouseButton::Left, 20, 18);
  EXPECT_EQ(game.app().screen(), Screen::MainMenu);
  game.Key(Key::Escape);
  ASSERT_EQ(game.app().screen(), Screen::LargePlay);
  game.backend().Close();
  game.Pump();
  EXPECT_EQ(game.app().screen(), Screen::Exit);
  EXPECT_FALSE(game.Closed());
  EXPECT_EQ(b.ChangesMissed(), 0);
}

TEST_F(LargeTable, SaveAndOpenKeepTheViewAndTheGroups) {
  Open(500, true);
  DragPiece(12, 300, 200);
  WheelAt(3, 500, 300);
  game.app().largePlay().PanBy(-120, 80);
  const felt::State before = Table().Value();
  // Menu, Save puzzle, Save: as the player does it.
  Button(true, MouseButton::Left, 20, 18);
  Button(false, MouseButton::Left, 20, 18);
  ASSERT_EQ(game.app().screen(), Screen::MainMenu);
  game.Tick();
  game.Click(416, 276);
  game.Tick();
  ASSERT_EQ(game.app().screen(), Screen::Save);
  game.Click(524, 251);
  game.Tick();
  ASSERT_EQ(game.app().screen(), Screen::LargePlay);
  const std::string path = folder.Dir() + "Coral reef.prl";
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(std::filesystem::exists(folder.Dir() + "Coral reef.prv"));

  // Another puzzle, then the save opened over it as the open dialog does.
  ASSERT_TRUE(game.app().StartLarge(kPicture, kPack, 200));
  ASSERT_NE(Table().Value().pieceCount, before.pieceCount);
  game.app().EnterMainMenu();
  ASSERT_EQ(game.app().OpenLargeSave(path), LoadFailure::None);
  game.app().LeaveMainMenu();
  game.app().GoTo(Screen::Play);
  EXPECT_EQ(game.app().screen(), Screen::LargePlay);
  game.Tick();
  const felt::State& after = Table().Value();
  EXPECT_EQ(after.view.centreX, before.view.centreX);
  EXPECT_EQ(after.view.centreY, before.view.centreY);
  EXPECT_EQ(after.view.scale, before.view.scale);
  EXPECT_EQ(Groups(after), Groups(before));
}

TEST_F(LargeTable, TheResumeSlotKeepsTheLargePuzzleAndBringsItBack) {
  game.Stop();
  {
    GameHarness first;
    first.KeepPuzzles(true);
    ASSERT_TRUE(first.Start(folder.Dir()));
    first.app().settings().rotationEnabled = false;
    ASSERT_TRUE(first.app().StartLarge(kPicture, kPack, 300));
    felt::FeltTable& t = first.app().largePlay().Table();
    t.Drag(t.TakeToTop(t.GroupOf(5)), 40, 30);
    first.Tick();
    kept = Groups(t.Value());
    first.Stop();  // the window's end keeps it
  }
  GameHarness again;
  again.KeepPuzzles(true);
  ASSERT_TRUE(again.Start(folder.Dir()));
  ASSERT_TRUE(again.app().LargeActive());
  EXPECT_EQ(again.app().screen(), Screen::MainMenu);  // under the menu, as the classic one
  EXPECT_EQ(Groups(again.app().largePlay().Table().Value()), kept);
  again.Key(Key::Escape);
  EXPECT_EQ(again.app().screen(), Screen::LargePlay);
}

TEST_F(LargeTable, ItSleepsUntilSomethingMovesAndADragIsShownAtEveryMove) {
  Open(500, false);
  HeadlessBackend& b = game.backend();
  b.SetSleeping(true);
  game.Tick(3);
  EXPECT_FALSE(b.TicksWanted()) << "a still table";
  // A drag: every move presents a frame of its own, of the boxes that changed, with no tick.
  int wx = 0, wy = 0;
  ASSERT_TRUE(PointOn(Table().GroupOf(40), wx, wy));
  Button(true, MouseButton::Left, wx, wy);
  for (int i = 1; i <= 4; ++i) {
    const int presents = b.PresentCount();
    b.AdvanceClock(HeadlessBackend::kRefreshMs);
    MoveTo(wx + 10 * i, wy + 5 * i);
    EXPECT_EQ(b.PresentCount(), presents + 1) << "move " << i;
    EXPECT_GT(b.LastChangesArea(), 0);
    EXPECT_LT(b.LastChangesArea(), int64_t{1280} * 800 / 4);
  }
  Button(false, MouseButton::Left, wx + 40, wy + 20);
  game.Tick(2);
  EXPECT_FALSE(b.TicksWanted()) << "dropped";
  // A fetch travels on ticks, then the table sleeps again.
  game.Key(Key::G);
  EXPECT_TRUE(b.TicksWanted());
  for (int i = 0; i < 200 && b.TicksWanted(); ++i) game.Tick();
  EXPECT_FALSE(b.TicksWanted());
  EXPECT_EQ(felt::JoinsMade(Table().Value()), 1);
  EXPECT_EQ(b.ChangesMissed(), 0);
}

// The frame's buttons do what their keys do: Edges gathers the lone edge pieces, Tray makes a
// tray, Picture shows the preview; a press let go off its button does nothing.
TEST_F(LargeTable, TheFramesButtonsActAsTheirKeys) {
  Open(48, false);
  auto centre = [](Key k, int& x, int& y) {
    for (const FeltFrame::Button& b : FeltFrame::Buttons())
      if (b.key == k) {
        x = b.box.x + b.box.w / 2;
        y = b.box.y + b.box.h / 2;
      }
  };
  auto click = [&](Key k, bool away) {
    int x = 0, y = 0;
    centre(k, x, y);
    MoveTo(x, y);
    Button(true, MouseButton::Left, x, y);
    if (away) MoveTo(x, 400);
    Button(false, MouseButton::Left, x, away ? 400 : y);
    game.Tick();
  };
  const size_t trays = Table().Value().trays.size();
  click(Key::T, true);
  EXPECT_EQ(Table().Value().trays.size(), trays) << "let go off the button";
  click(Key::T, false);
  EXPECT_EQ(Table().Value().trays.size(), trays + 1);
  click(Key::P, false);
  EXPECT_TRUE(Table().Value().preview.shown);
  click(Key::E, false);
  int inTray = 0;
  for (const felt::Group& g : Table().Value().groups) inTray += g.tray == 0 ? 1 : 0;
  const felt::State& s = Table().Value();
  EXPECT_EQ(inTray, 2 * (s.cols + s.rows) - 4) << "every edge piece of a fresh deal";
}

TEST_F(LargeTable, TimePlayedRunsOnTheClockAcrossASleep) {
  Open(48, false);
  HeadlessBackend& b = game.backend();
  b.SetSleeping(true);
  MoveTo(640, 400);
  game.Tick();
  ASSERT_FALSE(b.TicksWanted());
  const uint64_t played = Table().Value().playedMs;
  game.Tick(100);  // a hundred periods asleep: no tick reaches the table
  MoveTo(641, 400);
  EXPECT_EQ(Table().Value().playedMs, played + 100 * kFramePeriodMs);
  game.Tick();
  EXPECT_EQ(Table().Value().playedMs, played + 101 * kFramePeriodMs);
}

TEST_F(LargeTable, AGroupHeldAtTheWindowsEdgeScrollsTheView) {
  Open(500, false);
  const int32_t piece = 0;  // a corner: dealt round the edge of the felt
  ZoomOn(piece, 1024);
  int w = 0, h = 0;
  Window(w, h);
  const WindowBox at = MakeFeltTransform(View(), w, h).ToWindow(Table().GroupBox(Table().GroupOf(piece)));
  game.app().largePlay().PanBy(at.x + at.w / 2 - w / 2, at.y + at.h / 2 - h / 2);
  int wx = 0, wy = 0;
  ASSERT_TRUE(PointOn(Table().GroupOf(piece), wx, wy));
  const felt::View before = View();
  Button(true, MouseButton::Left, wx, wy);
  MoveTo(1275, wy);  // at the right edge
  const felt::Point held = FeltAt(1275, wy);
  game.Tick(5);
  EXPECT_GT(View().centreX, before.centreX);
  // The group stays under the pointer as the felt scrolls.
  const felt::Point now = FeltAt(1275, wy);
  const felt::Box b = Table().GroupBox(Table().GroupOf(piece));
  EXPECT_GT(now.x, held.x);
  EXPECT_TRUE(b.Contains(now.x, now.y) || b.x + b.w >= Table().Value().felt.x + Table().Value().felt.w - 1);
  Button(false, MouseButton::Left, 1275, wy);
}

TEST_F(LargeTable, TheKeysMoveAndZoomTheView) {
  Open(500, true);
  int w = 0, h = 0;
  Window(w, h);
  WheelAt(3, 640, 400);
  struct Case {
    Key key;
    int dx, dy;  // the centre's way
    int zoom;    // the scale's way
  } cases[] = {{Key::Left, -1, 0, 0}, {Key::Right, 1, 0, 0}, {Key::Up, 0, -1, 0},
               {Key::Down, 0, 1, 0},  {Key::Plus, 0, 0, 1},  {Key::Minus, 0, 0, -1}};
  for (const Case& c : cases) {
    const felt::View v = View();
    game.Key(c.key);
    auto sign = [](int64_t d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
    EXPECT_EQ(sign(View().centreX - v.centreX), c.dx) << static_cast<int>(c.key);
    EXPECT_EQ(sign(View().centreY - v.centreY), c.dy) << static_cast<int>(c.key);
    EXPECT_EQ(sign(View().scale - v.scale), c.zoom) << static_cast<int>(c.key);
  }
  // Home: the whole felt. The middle button drags the view, as Space with the left one does.
  game.Key(Key::Home);
  EXPECT_EQ(View().scale, FeltPlayController::MinScale(Table().Value(), w, h));
  WheelAt(3, 640, 400);
  for (bool space : {false, true}) {
    const felt::View v = View();
    if (space) game.KeyDown(Key::Space);
    const MouseButton button = space ? MouseButton::Left : MouseButton::Middle;
    Button(true, button, 600, 400);
    MoveTo(500, 350);
    Button(false, button, 500, 350);
    if (space) game.KeyUp(Key::Space);
    EXPECT_GT(View().centreX, v.centreX) << space;  // the felt follows the pointer left and up
    EXPECT_GT(View().centreY, v.centreY) << space;
    EXPECT_EQ(felt::JoinsMade(Table().Value()), 0);
  }
}
bool Overlapping(const felt::Box& a, const felt::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(LargeTable, TMakesTraysUpToEightClearOfThePictureAndGroupsDropIntoEach) {
  Open(500, false);
  ASSERT_EQ(Table().Value().trays.size(), 1u);
  for (int i = 0; i < 9; ++i) game.Key(Key::T);
  const felt::State& s = Table().Value();
  ASSERT_EQ(s.trays.size(), static_cast<size_t>(felt::kMaxTrays));
  const felt::Box place{s.place.x, s.place.y, s.pictureW, s.pictureH};
  for (size_t t = 1; t < s.trays.size(); ++t) {
    EXPECT_EQ(s.trays[t].name, "Tray " + std::to_string(t + 1));
    EXPECT_FALSE(Overlapping(s.trays[t].box, place)) << t;
  }
  // The first new ones find margin clear of every tray before them.
  for (size_t t = 1; t < 4; ++t)
    for (size_t o = 0; o < t; ++o) EXPECT_FALSE(Overlapping(s.trays[t].box, s.trays[o].box)) << t << ' ' << o;
  // A group let go over each of three trays goes into it.
  const int32_t pieces[] = {3, 40, 90};
  for (int32_t t = 0; t < 3; ++t) {
    int wx = 0, wy = 0;
    ASSERT_TRUE(PointOn(Table().GroupOf(pieces[t]), wx, wy));
    const felt::Point at = FeltAt(wx, wy);
    const felt::Box& b = Table().Value().trays[static_cast<size_t>(t)].box;
    DragPiece(pieces[t], b.x + b.w / 2 - at.x, b.y + b.h / 2 - at.y);
    EXPECT_EQ(Table().Value().groups[static_cast<size_t>(Table().GroupOf(pieces[t]))].tray, t) << t;
  }
}

TEST_F(LargeTable, TraysMoveResizeToggleScrollEmptyAndCloseByThePointerAndKeys) {
  Open(500, false);
  const felt::State& s = Table().Value();
  // A rectangle from the empty picture place over the pieces above and left of it, then the
  // selection carried into the felt's left band: it becomes a tray there.
  const WindowBox place = Transform().ToWindow({s.place.x, s.place.y, s.pictureW, s.pictureH});
  const WindowBox felt = Transform().ToWindow(s.felt);
  DragWindow(place.x + 10, place.y + 10, std::max(felt.x + 2, 50), std::max(felt.y + 2, 40));
  const int32_t chosen = Table().SelectionCount();
  ASSERT_GT(chosen, 3);
  const int sx = place.x, sy = place.y - 5;
  DragWindow(sx, sy, felt.x + 6, sy);
  ASSERT_EQ(s.trays.size(), 2u);
  EXPECT_EQ(Table().TrayGroupCount(1), chosen);
  EXPECT_EQ(Table().SelectionCount(), 0);

  // The label strip drags the tray with its groups.
  felt::Box was = s.trays[1].box;
  WindowBox label = FeltView::TrayLabel(s.trays[1], Transform());
  DragWindow(label.x + 8, label.y + label.h / 2, label.x + 68, label.y + label.h / 2 + 40);
  EXPECT_GT(s.trays[1].box.x, was.x);
  EXPECT_GT(s.trays[1].box.y, was.y);
  EXPECT_EQ(Table().TrayGroupCount(1), chosen);
  // The lower-right grip makes it as small as it goes: its rows then scroll with the wheel.
  WindowBox body = Transform().ToWindow(s.trays[1].box);
  DragWindow(body.Right() - 3, body.Bottom() - 3, body.x + 2, body.y + 2);
  EXPECT_EQ(s.trays[1].box.w, Table().MinTraySide());
  EXPECT_EQ(s.trays[1].box.h, Table().MinTraySide());
  ASSERT_GT(Table().TrayScrollLimit(1), 0);
  body = Transform().ToWindow(s.trays[1].box);
  const felt::View view = View();
  WheelAt(-1, body.x + body.w / 2, body.y + body.h / 2);
  EXPECT_EQ(s.trays[1].scroll, 1);
  EXPECT_EQ(View().scale, view.scale);  // scrolled, not zoomed
  // The toggle shows the edge groups only, and back.
  const WindowBox toggle = FeltView::TrayToggle(s.trays[1], Transform());
  Button(true, MouseButton::Left, toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);
  Button(false, MouseButton::Left, toggle.x + toggle.w / 2, toggle.y + toggle.h / 2);
  EXPECT_TRUE(s.trays[1].edgesOnly);

  // Shift+Delete over it empties it; Delete closes the first; a right click on a label closes.
  MoveTo(body.x + body.w / 2, body.y + body.h / 2);
  game.KeyDown(Key::Shift);
  game.Key(Key::Delete);
  game.KeyUp(Key::Shift);
  ASSERT_EQ(s.trays.size(), 2u);
  EXPECT_EQ(Table().TrayGroupCount(1), 0);
  int wx = 0, wy = 0;
  ASSERT_TRUE(PointOn(Table().GroupOf(7), wx, wy));
  const felt::Point at = FeltAt(wx, wy);
  DragPiece(7, s.trays[0].box.x + 30 - at.x, s.trays[0].box.y + 30 - at.y);
  ASSERT_EQ(Table().TrayGroupCount(0), 1);
  const WindowBox first = Transform().ToWindow(s.trays[0].box);
  MoveTo(first.x + 10, first.y + 10);
  game.Key(Key::Delete);
  ASSERT_EQ(s.trays.size(), 1u);
  EXPECT_EQ(s.groups[static_cast<size_t>(Table().GroupOf(7))].tray, felt::kNoTray);
  label = FeltView::TrayLabel(s.trays[0], Transform());
  Button(true, MouseButton::Right, label.x + 8, label.y + label.h / 2);
  Button(false, MouseButton::Right, label.x + 8, label.y + label.h / 2);
  EXPECT_TRUE(s.trays.empty());
  for (const felt::Group& g : s.groups) EXPECT_EQ(g.tray, felt::kNoTray);
}

TEST_F(LargeTable, F2OverALabelTypesTheTraysName) {
  Open(200, false);
  const felt::State& s = Table().Value();
  ASSERT_LE(s.trays[0].name.size(), 8u);
  const std::vector<Key> erase(8, Key::Backspace);
  std::vector<Key> typed = erase;
  typed.insert(typed.end(), {Key::B, Key::Digit7, Key::X, Key::Backspace, Key::Space, Key::Shift, Key::Q});
  struct Case {
    std::vector<Key> keys;
    Key end;
    std::string name;
  } cases[] = {{typed, Key::Return, "b7 Q"},
               {{Key::Backspace, Key::Z}, Key::Escape, "b7 Q"},  // cancelled
               {erase, Key::Return, "b7 Q"}};                    // emptied: the old name stays
  for (const Case& c : cases) {
    const WindowBox label = FeltView::TrayLabel(s.trays[0], Transform());
    MoveTo(label.x + 8, label.y + label.h / 2);
    game.Key(Key::F2);
    bool shift = false;
    for (Key k : c.keys) {
      if (k == Key::Shift) {
        game.KeyDown(Key::Shift);
        shift = true;
        continue;
      }
      game.Key(k);
      if (shift) game.KeyUp(Key::Shift);
      shift = false;
    }
    game.Key(c.end);
    EXPECT_EQ(s.trays[0].name, c.name);
    EXPECT_EQ(game.app().screen(), Screen::LargePlay);  // Escape ended the typing only
  }
}

TEST_F(LargeTable, PShowsThePreviewWhichMovesAndMagnifiesAndASaveKeepsItWithTheTrays) {
  Open(500, false);
  const felt::State& s = Table().Value();
  game.Key(Key::P);
  ASSERT_TRUE(s.preview.shown);
  const felt::Box was = s.preview.box;
  // Dragged by the pointer (a press on it takes nothing from the felt beneath).
  const std::string groups = Groups(s);
  DragWindow(was.x + was.w / 2, was.y + was.h / 2, was.x + was.w / 2 - 300, was.y + was.h / 2 + 120);
  EXPECT_EQ(s.preview.box.x, was.x - 300);
  EXPECT_EQ(s.preview.box.y, was.y + 120);
  EXPECT_EQ(Groups(s), groups);
  // The wheel over it magnifies it, not the felt.
  const felt::View view = View();
  WheelAt(2, s.preview.box.x + s.preview.box.w / 3, s.preview.box.y + s.preview.box.h / 3);
  EXPECT_GT(s.preview.magnify, 1024);
  EXPECT_EQ(View().scale, view.scale);
  game.Key(Key::P);
  EXPECT_FALSE(s.preview.shown);
  game.Key(Key::P);
  ASSERT_TRUE(s.preview.shown);
  EXPECT_EQ(s.preview.box.x, was.x - 300);
  game.Key(Key::T);
  ASSERT_EQ(s.trays.size(), 2u);
  const felt::State before = s;
  SaveAndOpen();
  const felt::State& after = Table().Value();
  EXPECT_EQ(after.preview.shown, before.preview.shown);
  EXPECT_EQ(after.preview.box, before.preview.box);
  EXPECT_EQ(after.preview.magnify, before.preview.magnify);
  ASSERT_EQ(after.trays.size(), before.trays.size());
  for (size_t t = 0; t < after.trays.size(); ++t) {
    EXPECT_EQ(after.trays[t].box, before.trays[t].box);
    EXPECT_EQ(after.trays[t].name, before.trays[t].name);
  }
}
}  // namespace
