// The puzzle in the whole game, headless: dealing the real cuts, the player's drags, takes, keys
// and selections, and the automatic assembly solving both cuts from a fresh start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "table_edit.h"
#include "app/puzzle_app.h"
#include "game_harness.h"
#include "scratch_game_folder.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/progress.h"
#include "res/animation.h"
#include "res/puzzle_picture.h"
#include "ui/main_menu.h"
#include "app/scene_request.h"

#include <unistd.h>

namespace {

class GameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Start(folder.Dir(), 1));
    Pack* pictures = h.app().packs().GetPack("tessaro.yav");
    ASSERT_NE(pictures, nullptr) << "the runnable folder has no tessaro.yav";
    for (int i = 0; i < pictures->EntryCount() && picture.empty(); ++i) {
      if (pictures->Entry(i).tag == MakeTag("fons")) picture = pictures->Entry(i).name;
    }
    ASSERT_FALSE(picture.empty());
  }

  PuzzleApp& app() { return h.app(); }

  // A new puzzle as the new-puzzle dialog makes one, then the table.
  void NewPuzzle(const char* cut, uint32_t seed, bool rotation = true) {
    PuzzleApp& a = app();
    a.table().DiscardPuzzle();
    test_support::ChangeSettings(a.table(), [&](PuzzleSettings& s) { s.rotationEnabled = rotation; });
    a.random().Seed(seed);
    ASSERT_TRUE(a.table().BuildPuzzle(cut, "pint", picture.c_str(), "tessaro.yav"));
    if (a.menusOpen()) a.LeaveMainMenu();
    a.GoTo(Screen::Play);
  }

  const Piece* Active() { return app().table().Active(); }
  const uint16_t* Palette() { return app().table().Picture()->GetPalette(); }

  const Piece* TrayGroupById(int id) {
    const PieceTray& t = app().table().Tray();
    for (int i = 0; i < t.Count(); ++i)
      if (t.Group(i)->shape->id == id) return t.Group(i);
    return nullptr;
  }
  // Moves or turns a group of the table by hand.
  void MoveBy(const Piece* g, int dx, int dy) { ASSERT_TRUE(app().table().MoveGroup(g, dx, dy)); }
  void TurnBy(const Piece* g, int px, int py) {
    const_cast<Piece*>(g)->Turn(px, py);
    MoveBy(g, 0, 0);  // so the table knows it changed
  }

  // A point on an opaque pixel of the group's lead.
  bool OpaquePoint(const Piece& g, int& x, int& y) {
    const PieceShape& s = *g.shape;
    for (int r = s.height / 4; r < s.height; ++r)
      for (int c = s.width / 4; c < s.width; ++c)
        if (Palette()[s.pixels[r * s.width + c]] != 0) {
          x = s.x + s.offsetX + c;
          y = s.y + s.offsetY + r;
          return x >= 0 && x < 800 && y >= 0 && y < 600;
        }
    return false;
  }

  // Ticks until the automatic motions are over; the number of ticks, or -1 after `limit`.
  int TickUntilStill(int limit) {
    for (int n = 1; n <= limit; ++n) {
      h.Tick();
      if (!app().table().Animating() && !app().table().Assembling()) return n;
    }
    return -1;
  }

  // The game as the play screen's host, but a scene asked for is only noted: the picture's scene
  // would take the table away.
  struct SceneHeldBack : PlayHost {
    explicit SceneHeldBack(PuzzleApp& a) : app(a) {}
    Display& TableDisplay() override { return app.TableDisplay(); }
    void DrawTable() override { app.DrawTable(); }
    Animation* MenuButton() override { return app.MenuButton(); }
    void OpenMenu() override { app.OpenMenu(); }
    void AskToExit() override { app.AskToExit(); }
    void TakeScreenshot() override { app.TakeScreenshot(); }
    void SetCursor(Cursor c) override { app.SetCursor(c); }
    void Apply(const TableOutcome& outcome) override {
      TableOutcome rest = outcome;
      sceneDue |= rest.sceneDue;
      rest.sceneDue = false;
      app.Apply(rest);
    }
    PuzzleApp& app;
    bool sceneDue = false;
  };

  // Ticks the play screen until the solved puzzle asks for its scene; the ticks taken, or -1 after
  // `limit`. The request is not passed on.
  int TickUntilSolved(int limit) {
    PuzzleApp& a = app();
    SceneHeldBack host(a);
    for (int n = 1; n <= limit; ++n) {
      const ScreenInput tick{Event::Of(EventType::Tick), a.window().pointerX, a.window().pointerY};
      a.play().Handle(tick, a.table(), host);
      if (host.sceneDue) return n;
    }
    return -1;
  }

  ScratchGameFolder folder;
  GameHarness h;
  std::string picture;
};

struct Deal {
  std::vector<int> ids;  // table first, then the tray in list order
  std::vector<int> refX, refY, turn;  // by id
};

Deal Snapshot(PuzzleApp& a) {
  Deal d;
  const int n = a.table().LooseCount() + a.table().Tray().Count();
  d.refX.assign(n, 0);
  d.refY.assign(n, 0);
  d.turn.assign(n, 0);
  auto note = [&](const Piece* p) {
    const PieceShape& s = *p->shape;
    d.ids.push_back(s.id);
    if (s.id < n) {
      d.refX[s.id] = s.RefX();
      d.refY[s.id] = s.RefY();
      d.turn[s.id] = s.turn;
    }
  };
  for (int i = 0; i < a.table().LooseCount(); ++i) note(a.table().Loose(i));
  for (int i = 0; i < a.table().Tray().Count(); ++i) note(a.table().Tray().Group(i));
  return d;
}

TEST_F(GameTest, ANewPuzzleDealsOnePieceToTheTableAndTheRestToTheTray) {
  struct Case {
    const char* cut;
    int pieces;
  };
  for (const Case& c : {Case{"16x10", 160}, Case{"8x6", 48}, Case{"12x9", 108}, Case{"20x12", 240}}) {
    SCOPED_TRACE(c.cut);
    const uint64_t n = static_cast<uint64_t>(c.pieces);
    NewPuzzle(c.cut, 1234);
    EXPECT_EQ(app().random().DrawCount(), 2 * n + 3 * (n - 1) + 2);
    EXPECT_EQ(app().table().LooseCount(), 1);
    EXPECT_EQ(app().table().Tray().Count(), c.pieces - 1);
    const Deal turned = Snapshot(app());
    EXPECT_GT(std::count_if(turned.turn.begin(), turned.turn.end(), [](int t) { return t != 0; }), c.pieces / 2);

    // Without rotation the same seed deals the same places, unturned.
    NewPuzzle(c.cut, 1234, false);
    EXPECT_EQ(app().random().DrawCount(), 2 * n + 3 * (n - 1) + 2);
    const Deal upright = Snapshot(app());
    EXPECT_EQ(upright.ids, turned.ids);
    EXPECT_EQ(upright.refX, turned.refX);
    EXPECT_EQ(upright.refY, turned.refY);
    EXPECT_EQ(std::count(upright.turn.begin(), upright.turn.end(), 0), c.pieces);
  }
  // The piece on the table is never turned.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    NewPuzzle("8x6", seed);
    EXPECT_EQ(Active()->shape->turn, 0) << seed;
  }
}

TEST_F(GameTest, TheAutomaticAssemblySolvesEveryCutFromAFreshStart) {
  struct Case {
    const char* cut;
    int pieces;
  };
  for (const Case& c : {Case{"16x10", 160}, Case{"8x6", 48}, Case{"12x9", 108}, Case{"20x12", 240}}) {
    SCOPED_TRACE(c.cut);
    NewPuzzle(c.cut, 7);
    h.Key(Key::A);
    const int ticks = TickUntilSolved(20000);
    ASSERT_GT(ticks, 0);
    std::printf("automatic assembly of %s took %d ticks\n", c.cut, ticks);
    RecordProperty(std::string("ticks_") + c.cut, ticks);
    EXPECT_TRUE(app().table().Solved());
    EXPECT_FALSE(app().table().Assembling());
    EXPECT_FALSE(app().table().Animating());
    ASSERT_EQ(app().table().LooseCount(), 1);
    EXPECT_EQ(app().table().Tray().Count(), 0);
    const Piece& whole = *Active();
    EXPECT_EQ(whole.groupSize, c.pieces);
    EXPECT_EQ(whole.shape->id, 0);
    EXPECT_EQ(whole.shape->turn, 0);
    EXPECT_EQ(whole.shape->x, 40);
    EXPECT_EQ(whole.shape->y, 28);
    // Every piece lies where the cut put it: inside the picture, each neighbour at its offset.
    std::vector<const PieceShape*> byId(256, nullptr);
    for (const Piece* m = &whole; m; m = m->next.get()) byId[m->shape->id] = m->shape.get();
    int links = 0;
    for (const Piece* m = &whole; m; m = m->next.get()) {
      const PieceShape& s = *m->shape;
      EXPECT_EQ(s.turn, 0);
      EXPECT_GE(s.x, 40);
      EXPECT_GE(s.y, 28);
      EXPECT_LE(s.x + s.width, 40 + 752);
      EXPECT_LE(s.y + s.height, 28 + 564);
      for (const SideLink& side : s.sides) {
        const PieceShape* n = byId[side.neighbour];
        if (!n || n == &s) continue;
        ++links;
        EXPECT_EQ(s.RefX() + side.dx, n->RefX()) << int{s.id} << " to " << int{n->id};
        EXPECT_EQ(s.RefY() + side.dy, n->RefY()) << int{s.id} << " to " << int{n->id};
      }
    }
    EXPECT_GT(links, c.pieces * 3);
  }
}

// The frame pixel at (x, y) against the picture's pixel at (px, py), both in display colours.
static bool ShowsPicture(const uint16_t* frame, const PuzzlePicture& p, int x, int y, int px, int py) {
  return frame[y * kScreenWidth + x] == p.GetPalette()[p.GetPixels()[py * p.Width() + px]];
}

TEST_F(GameTest, DraggingThePieceOntoItsNeighbourInTheTrayJoinsThemWithoutASeam) {
  NewPuzzle("16x10", 99, false);
  const Piece* a = Active();
  const PieceShape& s = *a->shape;
  int side = -1;
  for (int k = 0; k < 4 && side < 0; ++k)
    if (TrayGroupById(s.sides[k].neighbour)) side = k;
  ASSERT_GE(side, 0);
  const Piece* b = TrayGroupById(s.sides[side].neighbour);
  const int dx = b->shape->RefX() - s.sides[side].dx - s.RefX() + 2;  // two pixels short is close enough
  const int dy = b->shape->RefY() - s.sides[side].dy - s.RefY() - 1;
  int x = 0;
  int y = 0;
  ASSERT_TRUE(OpaquePoint(*a, x, y));
  h.Down(x, y);
  EXPECT_TRUE(app().table().Held());
  h.Move(x + dx, y + dy);
  h.Up(x + dx, y + dy);
  EXPECT_FALSE(app().table().Held());
  EXPECT_EQ(app().table().LooseCount(), 1);
  EXPECT_EQ(app().table().Tray().Count(), 158);
  EXPECT_EQ(Active()->groupSize, 2);
  EXPECT_EQ(TrayGroupById(b->shape->id), nullptr);
  const Piece* lead = Active();
  const Piece* other = lead == a ? b : a;
  EXPECT_EQ(lead->shape->id, std::min(a->shape->id, b->shape->id));
  EXPECT_EQ(lead->next.get(), other);
  EXPECT_EQ(a->shape->RefX() + s.sides[side].dx, b->shape->RefX());
  EXPECT_EQ(a->shape->RefY() + s.sides[side].dy, b->shape->RefY());

  // The pair shows the picture along its shared side.
  h.Tick();
  const uint16_t* frame = h.Frame();
  const PuzzlePicture& picture = *app().table().Picture();
  const uint16_t outline = Palette()[1];
  // Every pixel of either piece whose four neighbours lie on the pair shows the picture; the
  // pixels at the pair's edge keep the outline.
  auto opaque = [&](int tx, int ty) {
    for (const Piece* m : {static_cast<const Piece*>(a), static_cast<const Piece*>(b)}) {
      const PieceShape& q = *m->shape;
      const int c = tx - q.x, r = ty - q.y;
      if (c >= 0 && r >= 0 && c < q.width && r < q.height && q.pixels[r * q.width + c] != 0) return true;
    }
    return false;
  };
  int inside = 0, edge = 0, wrong = 0, edgeWrong = 0;
  for (const Piece* m : {static_cast<const Piece*>(a), static_cast<const Piece*>(b)}) {
    const PieceShape& q = *m->shape;
    ASSERT_TRUE(q.inPicture);
    for (int r = 0; r < q.height; ++r)
      for (int c = 0; c < q.width; ++c) {
        const int tx = q.x + c, ty = q.y + r;
        if (!opaque(tx, ty) || q.pixels[r * q.width + c] == 0) continue;
        const bool within = opaque(tx - 1, ty) && opaque(tx + 1, ty) && opaque(tx, ty - 1) && opaque(tx, ty + 1);
        if (within) {
          ++inside;
          wrong += !ShowsPicture(frame, picture, tx, ty, q.pictureX + c, q.pictureY + r);
        } else {
          ++edge;
          edgeWrong += frame[ty * kScreenWidth + tx] != outline;
        }
      }
  }
  EXPECT_GT(inside, 2000);
  EXPECT_GT(edge, 300);
  EXPECT_EQ(wrong, 0) << "pixels inside the pair that do not show the picture";
  EXPECT_EQ(edgeWrong, 0) << "pixels at the pair's edge without the outline";
}

TEST_F(GameTest, TakingATrayGroupPutsTheActiveOneBackWhenItLiesOverTheTray) {
  NewPuzzle("8x6", 5);
  for (bool overTray : {true, false}) {
    SCOPED_TRACE(overTray);
    const Piece* old = Active();
    // Over the tray's middle, or on the table below it.
    const int tx = overTray ? 400 : 300;
    const int ty = overTray ? 320 : 565;
    MoveBy(old, tx - old->shape->RefX(), ty - old->shape->RefY());
    // A tray piece under the pointer that the active piece does not cover.
    const Piece* target = nullptr;
    int px = 0;
    int py = 0;
    for (int y = 125; y < 515 && !target; y += 3)
      for (int x = 105; x < 695 && !target; x += 3) {
        const int at = app().table().Tray().HitGroup(x, y, Palette());
        const Piece* hit = app().table().Tray().Group(at);
        if (hit && !old->HitTest(x, y, Palette())) {
          target = hit;
          px = x;
          py = y;
        }
      }
    ASSERT_NE(target, nullptr);
    const int trayBefore = app().table().Tray().Count();
    const int looseBefore = app().table().LooseCount();
    h.Down(px, py);
    h.Up(px, py);
    EXPECT_EQ(Active(), target);
    if (overTray) {
      EXPECT_EQ(app().table().Tray().Group(0), old);
      EXPECT_EQ(app().table().Tray().Count(), trayBefore);
      EXPECT_EQ(app().table().LooseCount(), looseBefore);
    } else {
      EXPECT_EQ(app().table().Loose(1), old);
      EXPECT_EQ(app().table().Tray().Count(), trayBefore - 1);
      EXPECT_EQ(app().table().LooseCount(), looseBefore + 1);
    }
  }
}

// A group lying loose over the tray must not bury the tray's pieces (as a nearly whole picture
// does its last ones): the tray and its groups lie over every loose group but the active one, as
// they are hit first.
TEST_F(GameTest, TheTrayLiesOverTheLooseGroupsAndUnderTheActiveOne) {
  NewPuzzle("8x6", 5, false);
  PuzzleTable& t = app().table();
  const Piece* loose = Active();
  MoveBy(loose, 720 - loose->bounds.x, 540 - loose->bounds.y);  // off the tray, so it stays loose
  t.TakeFromTray(0);
  const Piece* active = Active();
  ASSERT_EQ(t.Loose(1), loose);
  MoveBy(active, 710 - active->bounds.x, 40 - active->bounds.y);
  const Piece* top = t.Tray().Group(0);
  MoveBy(loose, top->shape->x + 6 - loose->shape->x, top->shape->y + 6 - loose->shape->y);
  // A point on both pieces where their colours differ.
  auto colour = [&](const Piece& g, int x, int y) {
    const PieceShape& s = *g.shape;
    return Palette()[s.pixels[(y - s.y - s.offsetY) * s.width + (x - s.x - s.offsetX)]];
  };
  int px = -1, py = -1;
  const PieceShape& ts = *top->shape;
  for (int y = ts.y + ts.offsetY; y < ts.y + ts.offsetY + ts.height && px < 0; ++y)
    for (int x = ts.x + ts.offsetX; x < ts.x + ts.offsetX + ts.width && px < 0; ++x)
      if (top->HitTest(x, y, Palette()) && loose->HitTest(x, y, Palette()) && colour(*top, x, y) != colour(*loose, x, y)) {
        px = x;
        py = y;
      }
  ASSERT_GE(px, 0);
  h.Tick();
  ASSERT_NE(h.Frame(), nullptr);
  EXPECT_EQ(h.Frame()[py * kScreenWidth + px], colour(*top, px, py)) << "the tray's piece lies over the loose group";
  // What is seen is what a press takes.
  h.Move(px, py);
  h.Down(px, py);
  h.Up(px, py);
  EXPECT_EQ(Active(), top);
}

TEST_F(GameTest, TheEleventhFetchWithALimitOfTenDoesNothing) {
  NewPuzzle("8x6", 3);
  test_support::ChangeSettings(app().table(), [&](PuzzleSettings& s) { s.fetchHintLimit = 10; });
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    const int sizeBefore = Active()->groupSize;
    h.Key(Key::G);
    EXPECT_EQ(app().table().Animating(), i <= 10);
    EXPECT_EQ(app().table().Settings().fetchHintsUsed, std::min(i, 10));
    ASSERT_GT(TickUntilStill(200), 0);
    if (i <= 10) {
      EXPECT_EQ(Active()->groupSize, sizeBefore + 1);
    }
    EXPECT_FALSE(app().table().Solved());
  }
}

TEST_F(GameTest, TheTurnHintCountsEvenOnAnUprightGroup) {
  NewPuzzle("8x6", 3);
  test_support::ChangeSettings(app().table(), [&](PuzzleSettings& s) { s.turnHintLimit = 2; });
  const Piece* a = Active();
  ASSERT_EQ(a->shape->turn, 0);
  h.Key(Key::R);
  EXPECT_EQ(app().table().Settings().turnHintsUsed, 1);
  EXPECT_EQ(a->shape->turn, 0);

  TurnBy(a, 300, 300);
  TurnBy(a, 300, 300);
  const int refX = a->shape->RefX();
  const int refY = a->shape->RefY();
  h.Move(5, 5);  // not on the group: it turns about its reference point
  h.Key(Key::R);
  EXPECT_EQ(app().table().Settings().turnHintsUsed, 2);
  EXPECT_EQ(a->shape->turn, 0);
  EXPECT_EQ(a->shape->RefX(), refX);
  EXPECT_EQ(a->shape->RefY(), refY);

  TurnBy(a, 300, 300);
  h.Key(Key::R);  // the limit is used up
  EXPECT_EQ(app().table().Settings().turnHintsUsed, 2);
  EXPECT_EQ(a->shape->turn, 1);

  test_support::ChangeSettings(app().table(), [&](PuzzleSettings& s) { s.rotationEnabled = false; });
  test_support::ChangeSettings(app().table(), [&](PuzzleSettings& s) { s.turnHintLimit = 10; });
  h.Key(Key::R);
  EXPECT_EQ(app().table().Settings().turnHintsUsed, 2);
  EXPECT_EQ(a->shape->turn, 1);
}

TEST_F(GameTest, TheRightButtonTurnsTheGroupItTakesOnlyWithRotation) {
  NewPuzzle("8x6", 3);
  const Piece* a = Active();
  int x = 0;
  int y = 0;
  ASSERT_TRUE(OpaquePoint(*a, x, y));
  h.RDown(x, y);
  h.RUp(x, y);
  EXPECT_EQ(a->shape->turn, 1);
  EXPECT_FALSE(app().table().Held());
  EXPECT_FALSE(app().play().RubberBanding());
  test_support::ChangeSettings(app().table(), [&](PuzzleSettings& s) { s.rotationEnabled = false; });
  ASSERT_TRUE(OpaquePoint(*a, x, y));
  h.RDown(x, y);
  h.RUp(x, y);
  EXPECT_EQ(a->shape->turn, 1);
}

TEST_F(GameTest, ASelectionCatchesTheSameGroupsDrawnEitherWay) {
  NewPuzzle("8x6", 3);
  auto select = [&](int x0, int y0, int x1, int y1) {
    h.RDown(x0, y0);
    EXPECT_TRUE(app().play().RubberBanding());
    h.Move(x1, y1);
    h.RUp(x1, y1);
    EXPECT_FALSE(app().play().RubberBanding());
    std::set<int> ids;
    for (int i = 0; i < app().table().SelectionCount(); ++i) ids.insert(app().table().Selected(i)->shape->id);
    return ids;
  };
  auto drop = [&] {
    h.Down(780, 50);  // a press outside the rectangle puts the groups back
    h.Up(780, 50);
    EXPECT_EQ(app().table().SelectionCount(), 0);
  };
  // No piece reaches x 20, y 20 or y 588, so these corners start no take or turn.
  const int total = app().table().LooseCount() + app().table().Tray().Count();
  const std::set<int> forward = select(20, 20, 400, 588);
  ASSERT_FALSE(forward.empty());
  EXPECT_LT(static_cast<int>(forward.size()), total);
  EXPECT_EQ(app().table().LooseCount() + app().table().Tray().Count() + app().table().SelectionCount(), total);
  drop();
  const std::set<int> backward = select(400, 588, 20, 20);
  EXPECT_EQ(backward, forward);
  EXPECT_EQ(app().table().SelectRect().left, 20);
  EXPECT_EQ(app().table().SelectRect().top, 20);
  EXPECT_EQ(app().table().SelectRect().right, 400);
  EXPECT_EQ(app().table().SelectRect().bottom, 588);

  // Drawn while it lasts, framed in white.
  h.Tick();
  ASSERT_NE(h.Frame(), nullptr);
  EXPECT_EQ(h.Frame()[588 * kScreenWidth + 400], 0xFFFF);
  // Keys are ignored while a selection is held.
  h.Key(Key::G);
  EXPECT_FALSE(app().table().Animating());

  // Dragged along, but never past the margins.
  const Piece* first = app().table().Selected(0);
  const int fx = first->shape->x;
  h.Down(200, 300);
  EXPECT_TRUE(app().play().MovingSelection());
  h.Move(210, 302);  // the bottom comes to 590: allowed
  EXPECT_EQ(first->shape->x, fx + 10);
  EXPECT_EQ(app().table().SelectRect().bottom, 590);
  h.Move(220, 303);  // 591 is not
  EXPECT_EQ(first->shape->x, fx + 10);
  EXPECT_EQ(app().table().SelectRect().right, 410);
  h.Move(210, 303);
  EXPECT_EQ(first->shape->x, fx);
  h.Up(210, 303);
  drop();
  EXPECT_EQ(app().table().LooseCount() + app().table().Tray().Count(), total);

  // A rectangle that catches nothing selects nothing and is not drawn once released.
  EXPECT_TRUE(select(5, 595, 15, 590).empty());
  h.Tick();
  EXPECT_NE(h.Frame()[590 * kScreenWidth + 5], 0xFFFF);
}

TEST_F(GameTest, EscapeAsksFirstAndTheMenuButtonKeepsThePuzzle) {
  NewPuzzle("8x6", 3);
  h.Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Exit);
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_FALSE(h.Closed());

  NewPuzzle("8x6", 3);
  const Placement* at = app().res().knopka ? app().res().knopka->GetPlacement() : nullptr;
  ASSERT_NE(at, nullptr);
  // A point of the button that hits.
  int bx = -1;
  int by = -1;
  for (int y = at->y + at->offsetY; y < at->y + at->offsetY + at->height && bx < 0; ++y)
    for (int x = at->x + at->offsetX; x < at->x + at->offsetX + at->width && bx < 0; ++x)
      if (app().res().knopka->HitTest(x, y)) {
        bx = x;
        by = y;
      }
  ASSERT_GE(bx, 0);
  h.Move(bx, by);
  EXPECT_TRUE(app().play().MenuHover());
  h.Down(bx, by);
  h.Up(bx, by);
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_EQ(app().table().LooseCount() + app().table().Tray().Count(), 48);
}

TEST_F(GameTest, F12WritesAScreenshotOfTheTable) {
  NewPuzzle("8x6", 3);
  h.Tick();
  h.Key(Key::F12);
  const auto shot = folder.path / "Screenshots" / "00.tga";
  ASSERT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(std::filesystem::file_size(shot), 1440018u);
  h.Key(Key::F12);
  EXPECT_TRUE(std::filesystem::exists(folder.path / "Screenshots" / "01.tga"));
}

TEST_F(GameTest, VShowsThePictureWhileHeld) {
  NewPuzzle("8x6", 3);
  h.KeyDown(Key::V);
  EXPECT_TRUE(app().table().PictureShown());
  h.Tick();
  // Where the tray hides the table, the picture now shows through.
  const uint16_t* frame = h.Frame();
  ASSERT_NE(frame, nullptr);
  const Picture& p = *app().table().Picture();
  const int x = 120;
  const int y = 560;
  EXPECT_EQ(frame[y * kScreenWidth + x], p.GetPalette()[p.GetPixels()[(y - 28) * p.Width() + (x - 40)]]);
  h.KeyUp(Key::V);
  EXPECT_FALSE(app().table().PictureShown());
}

}  // namespace


TEST_F(GameTest, ASolvedPuzzleShowsThePictureExactlyButForItsOuterOutline) {
  // No scene for this picture and no scene pack for the default celebration: the solved puzzle
  // stays on the table.
  std::filesystem::remove(folder.path / (picture + ".scn"));
  std::filesystem::remove(folder.path / "fest");
  for (const char* cut : {"8x6", "16x10"}) {
    SCOPED_TRACE(cut);
    NewPuzzle(cut, 5);  // turned pieces: groups are joined while turned
    h.Key(Key::A);
    ASSERT_GT(TickUntilSolved(20000), 0);
    h.Tick();
    ASSERT_EQ(app().screen(), Screen::Play);
    const uint16_t* frame = h.Frame();
    const PuzzlePicture& p = *app().table().Picture();
    int wrong = 0, ring = 0;
    for (int py = 0; py < p.Height(); ++py)
      for (int px = 0; px < p.Width(); ++px) {
        const int x = 40 + px, y = 28 + py;
        const bool outer = px == 0 || py == 0 || px == p.Width() - 1 || py == p.Height() - 1;
        if (outer)
          ring += frame[y * kScreenWidth + x] == Palette()[1];
        else
          wrong += !ShowsPicture(frame, p, x, y, px, py);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ring, 2 * (p.Width() + p.Height()) - 4) << "the outer outline stays";
  }
}

TEST_F(GameTest, TheBadgeShowsTheLevelOfThePuzzleOnTheTable) {
  struct Case {
    const char* cut;
    bool rotation;
    GlassPicture* ResourceSet::*badge;
  };
  for (const Case& c : {Case{"8x6", true, &ResourceSet::u_easy}, Case{"8x6", false, &ResourceSet::u_easy},
                        Case{"16x10", false, &ResourceSet::u_master}, Case{"16x10", true, &ResourceSet::u_expert}}) {
    SCOPED_TRACE(std::string(c.cut) + (c.rotation ? " turning" : " upright"));
    NewPuzzle(c.cut, 3, c.rotation);
    h.Tick();
    EXPECT_EQ(app().levelBadge(), app().res().*c.badge);
  }
  app().table().DiscardPuzzle();
  app().DrawTable();
  EXPECT_EQ(app().levelBadge(), nullptr);
}

TEST_F(GameTest, ProgressCountsJoins) {
  NewPuzzle("8x6", 11);
  Progress p = TableProgress(app().table());
  EXPECT_EQ(p.pieces, 48);
  EXPECT_EQ(p.joinsNeeded, 47);
  EXPECT_EQ(p.joinsMade, 0);
  EXPECT_EQ(ProgressText(p), "0%   0 / 47");
  h.Key(Key::G);  // one fetch: one join
  ASSERT_GT(TickUntilStill(200), 0);
  p = TableProgress(app().table());
  EXPECT_EQ(p.joinsMade, 1);
  EXPECT_EQ(ProgressText(p), "2%   1 / 47");
  h.Key(Key::A);
  ASSERT_GT(TickUntilSolved(20000), 0);
  EXPECT_EQ(ProgressText(TableProgress(app().table())), "100%   47 / 47");
}

namespace {
// A point on the tray's body that no tray group covers.
bool EmptyTrayPoint(PuzzleApp& a, int& x, int& y) {
  const Placement& r = a.table().Tray().Rect();
  for (y = r.y + 4; y < r.y + r.height - 4; y += 3)
    for (x = r.x + 4; x < r.x + r.width - 4; x += 3)
      if (a.table().Tray().HitGroup(x, y, a.table().Picture()->GetPalette()) < 0) return true;
  return false;
}
}  // namespace

TEST_F(GameTest, LosingTheFocusMidDragDropsWhatIsDraggedWhereItIs) {
  NewPuzzle("8x6", 3);
  // A group: it stays where the last move put it and no longer follows the pointer.
  const Piece* a = Active();
  int x = 0, y = 0;
  ASSERT_TRUE(OpaquePoint(*a, x, y));
  h.Move(x, y);
  h.Down(x, y);
  h.Move(x + 20, y + 10);
  const Placement dropped = a->bounds;
  h.Focus(false);
  h.Focus(true);
  EXPECT_FALSE(app().table().Held());
  h.Move(x + 60, y + 40);
  h.Tick();
  EXPECT_EQ(a->bounds.x, dropped.x);
  EXPECT_EQ(a->bounds.y, dropped.y);

  // The tray's body drag ends too.
  ASSERT_TRUE(EmptyTrayPoint(app(), x, y));
  const Placement start = app().table().Tray().Rect();
  h.Move(x, y);
  h.Down(x, y);
  h.Move(x + 10, y + 5);
  h.Focus(false);
  h.Focus(true);
  EXPECT_FALSE(app().play().TrayTracking());
  h.Move(x + 40, y + 30);
  EXPECT_EQ(app().table().Tray().Rect().x, start.x + 10);
  EXPECT_EQ(app().table().Tray().Rect().y, start.y + 5);

  // A rectangle being drawn catches what it holds, as its release would; the tray moves up out of
  // its way.
  app().table().MoveTray(0, -90);
  MoveBy(a, 300 - a->bounds.x, 445 - a->bounds.y);
  h.Move(a->bounds.x - 5, a->bounds.y - 5);
  h.RDown(a->bounds.x - 5, a->bounds.y - 5);
  ASSERT_TRUE(app().play().RubberBanding());
  h.Move(a->bounds.x + a->bounds.width + 5, a->bounds.y + a->bounds.height + 5);
  h.Focus(false);
  h.Focus(true);
  EXPECT_FALSE(app().play().RubberBanding());
  EXPECT_GE(app().table().SelectionCount(), 1);
  // And a selection being moved stops with it.
  const auto r = app().table().SelectRect();
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  h.Move(cx, cy);
  h.Down(cx, cy);
  h.Move(cx + 8, cy + 6);
  h.Focus(false);
  h.Focus(true);
  EXPECT_FALSE(app().play().MovingSelection());
  h.Move(cx + 30, cy + 30);
  EXPECT_EQ(app().table().SelectRect().left, r.left + 8);
  EXPECT_EQ(app().table().SelectRect().top, r.top + 6);
}

TEST_F(GameTest, AGroupDraggedTowardEveryEdgeAndCornerStaysOnTheTable) {
  NewPuzzle("8x6", 3);
  struct Target {
    int x, y;
  };
  const Target targets[] = {{0, 0}, {400, 0}, {799, 0}, {799, 300}, {799, 599}, {400, 599}, {0, 599}, {0, 300}};
  for (int fetches : {0, 4}) {
    for (int i = 0; i < fetches; ++i) {
      h.Key(Key::G);
      ASSERT_GT(TickUntilStill(400), 0);
    }
    for (const Target& t : targets) {
      SCOPED_TRACE(testing::Message() << Active()->groupSize << " pieces toward " << t.x << ", " << t.y);
      const Piece* g = Active();
      MoveBy(g, 300 - g->bounds.x, 200 - g->bounds.y);
      int x = 0, y = 0;
      ASSERT_TRUE(OpaquePoint(*g, x, y));
      h.Move(x, y);
      h.Down(x, y);
      ASSERT_TRUE(app().table().Held());
      for (int step = 1; step <= 5; ++step) h.Move(x + (t.x - x) * step / 5, y + (t.y - y) * step / 5);
      h.Up(t.x, t.y);
      const Placement& b = Active()->bounds;
      EXPECT_GE(b.x, 40);
      EXPECT_GE(b.y, 28);
      EXPECT_LE(b.x + b.width - 1, 791);
      EXPECT_LE(b.y + b.height - 1, 591);
      // Pushed against the edge it was dragged to.
      if (t.x == 0) {
        EXPECT_EQ(b.x, 40);
      } else if (t.x == 799) {
        EXPECT_EQ(b.x + b.width - 1, 791);
      }
      if (t.y == 0) {
        EXPECT_EQ(b.y, 28);
      } else if (t.y == 599) {
        EXPECT_EQ(b.y + b.height - 1, 591);
      }
      EXPECT_EQ(app().screen(), Screen::Play) << "the Menu button stays out of reach";

      // Turned there about a point near its edge, it stays on the table too.
      for (int turn = 0; turn < 4; ++turn) {
        const Piece* turned = Active();
        const Placement& box = turned->bounds;
        int px = std::clamp(t.x, box.x, box.x + box.width - 1), py = std::clamp(t.y, box.y, box.y + box.height - 1);
        h.Move(px, py);
        h.RDown(px, py);
        h.RUp(px, py);
        const Placement& after = Active()->bounds;
        EXPECT_GE(after.x, 40);
        EXPECT_GE(after.y, 28);
        EXPECT_LE(after.x + after.width - 1, 791);
        EXPECT_LE(after.y + after.height - 1, 591);
      }
    }
  }
}
