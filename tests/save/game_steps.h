// Steps of the game-level save tests: a scratch game folder, and a puzzle started, saved and opened
// through the menus as a player does it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/animation.h"
#include "res/puzzle_picture.h"
#include "save_test_util.h"
#include "ui/picture_list.h"

namespace savetest {
// The game's data linked into a scratch folder, so that saves land there and nowhere else.
class GameFolder {
 public:
  GameFolder() {
    for (const auto& e : std::filesystem::directory_iterator(GameDataDir())) {
      if (!e.is_regular_file()) continue;
      std::string name = e.path().filename().string();
      std::filesystem::create_symlink(e.path(), dir / name);
    }
  }
  const std::string& Path() const { return dir.Path(); }
  std::string operator/(const std::string& name) const { return dir / name; }

 private:
  ScratchDir dir;
};

inline const uint16_t* Palette(PuzzleApp& app) { return app.table().Picture() ? app.table().Picture()->GetPalette() : nullptr; }

// A point on the group that no group drawn above it covers.
inline bool PointOnGroup(PuzzleApp& app, const Piece* g, int& x, int& y) {
  for (y = std::max(0, g->bounds.y); y < std::min(600, g->bounds.y + g->bounds.height); ++y)
    for (x = std::max(0, g->bounds.x); x < std::min(800, g->bounds.x + g->bounds.width); ++x) {
      if (!g->HitTest(x, y, Palette(app))) continue;
      bool covered = false;
      for (int i = 0; i < app.table().LooseCount(); ++i)
        if (app.table().Loose(i) != g && app.table().Loose(i)->HitTest(x, y, Palette(app))) covered = true;
      for (int i = 0; i < app.table().Tray().Count() && app.table().Tray().Group(i) != g; ++i)
        if (app.table().Tray().Group(i)->HitTest(x, y, Palette(app))) covered = true;
      if (!covered) return true;
    }
  return false;
}

inline bool HitsAnyGroup(PuzzleApp& app, int x, int y) {
  for (int i = 0; i < app.table().LooseCount(); ++i)
    if (app.table().Loose(i)->HitTest(x, y, Palette(app))) return true;
  for (int i = 0; i < app.table().Tray().Count(); ++i)
    if (app.table().Tray().Group(i)->HitTest(x, y, Palette(app))) return true;
  return false;
}

// A fetch hint, run until its motion has ended.
inline void FetchHint(GameHarness& game) {
  game.Key(Key::G);
  for (int i = 0; i < 400 && game.app().table().Animating(); ++i) game.Tick();
  ASSERT_FALSE(game.app().table().Animating());
}

inline int Pieces(const Piece* g) {
  int n = 0;
  for (; g; g = g->next.get()) ++n;
  return n;
}

// Starts a new puzzle (by default "8x6") of the listed picture at `index` (the first by default)
// with changed options.
inline void StartPuzzle(GameHarness& game, const char* cut = "8x6", int index = 0) {
  PuzzleApp& app = game.app();
  if (app.screen() == Screen::Play) {
    game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
    game.Tick();
  }
  game.ClickOn(app.res().k_new, GameHarness::Aim::Opaque, true, false);
  ASSERT_NE(app.pictures().head, nullptr);
  for (int i = 0; i < index && app.pictures().sel->next; ++i) {
    app.pictures().sel = app.pictures().sel->next;
    app.pictures().selIndex = i + 1;
  }
  std::snprintf(app.settings().cutName, sizeof app.settings().cutName, "%s", cut);
  app.settings().fetchHintLimit = 12;
  app.settings().turnHintLimit = 4;
  app.settings().tableKind = TableKind::Classic;  // these puzzles are the classic table's
  game.ClickOn(app.res().n_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_TRUE(app.table().HasPuzzle());
  ASSERT_EQ(app.screen(), Screen::Play);
  game.Tick();
}

inline void SaveThroughTheMenu(GameHarness& game) {
  PuzzleApp& app = game.app();
  game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::MainMenu);
  game.Tick();
  game.ClickOn(app.res().k_save, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Save);
  game.Tick();
  game.ClickOn(app.res().s_save, GameHarness::Aim::Opaque, true, false);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_FALSE(app.menusOpen());
}

inline void OpenThroughTheMenu(GameHarness& game) {
  PuzzleApp& app = game.app();
  if (app.screen() == Screen::Play) game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::MainMenu);
  game.Tick();
  game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Open);
  game.Tick();
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
}

}  // namespace savetest
