// Whole tables of 1000 pieces of a 2560 x 1600 picture: a deal, and a half-done puzzle seen at
// 1:1, at 2x and at the zoom that shows the whole felt. Joined pieces show the picture itself, seam
// or no seam. With TESSARO_FELT_SHOTS set to a folder, each frame is also written there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/felt_look.h"
#include "canvas/felt_view.h"
#include "pack/pack.h"
#include "photos/indexed_image.h"
#include "res/full_colour_picture.h"

namespace {

constexpr int kPicW = 2560, kPicH = 1600, kWinW = 1920, kWinH = 1080;

struct Puzzle {
  std::vector<uint32_t> pixels;
  cutgen::GeneratedCut cut;
  // A photograph of the game's data when it was built with one (the middle of it), else a
  // picture made here.
  bool Load() {
    Pack pack;
    FullColourPicture picture;
    const std::string path = std::string(TESSARO_GAME_DIR) + "/photos.yav";
    if (pack.Open(path.c_str(), 0) && picture.Load(pack, "Forest stream") && picture.Width() == kPicW &&
        picture.Height() >= kPicH) {
      const int top = (picture.Height() - kPicH) / 2;
      pixels.assign(picture.Pixels() + static_cast<size_t>(top) * kPicW, picture.Pixels() + static_cast<size_t>(top + kPicH) * kPicW);
    } else {
      pixels.resize(static_cast<size_t>(kPicW) * kPicH);
      for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
          pixels[static_cast<size_t>(y) * kPicW + x] = feltlook::Rgb(x * 255 / kPicW, (x ^ y) & 255, y * 255 / kPicH);
    }
    cut = cutgen::GenerateCut(kPicW, kPicH, 1000, 2026);
    return cut.pieces.size() == 1000;
  }
  PictureView View() const { return {pixels.data(), kPicW, kPicH}; }
  uint32_t Pic(int x, int y) const { return pixels[static_cast<size_t>(y) * kPicW + x]; }
};

felt::State EmptyTable(const Puzzle& p) {
  felt::State s;
  s.pictureW = kPicW, s.pictureH = kPicH, s.pieceCount = 1000, s.cols = p.cut.cols, s.rows = p.cut.rows;
  s.felt = {0, 0, 5000, 3200};
  s.place = {(5000 - kPicW) / 2, (3200 - kPicH) / 2};
  s.view = {2500, 1600, std::min(kWinW * 1024 / 5000, kWinH * 1024 / 3200)};
  return s;
}

// Piece i with its box's corner at (x, y) under `turn`.
felt::Group Loose(const Puzzle& p, int i, int x, int y, uint8_t turn, int32_t tray = felt::kNoTray) {
  const cutgen::CutPiece& c = p.cut.pieces[static_cast<size_t>(i)];
  const felt::Box b = felt::TurnBox(turn, {c.x, c.y, c.width, c.height});
  return {{i}, {x - b.x, y - b.y}, turn, tray};
}

void Shoot(const Canvas& c, const char* name) {
  const char* dir = std::getenv("TESSARO_FELT_SHOTS");
  if (!dir) return;
  imaging::RgbaImage image(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      const uint32_t px = c.Pixels()[static_cast<size_t>(y) * c.Width() + x];
      uint8_t* o = image.At(x, y);
      o[0] = static_cast<uint8_t>(px >> 16), o[1] = static_cast<uint8_t>(px >> 8), o[2] = static_cast<uint8_t>(px), o[3] = 255;
    }
  EXPECT_TRUE(imaging::WritePng(std::string(dir) + "/" + name + ".png", image));
}

class FeltScenesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(puzzle.Load()); }
  Puzzle puzzle;
};

TEST_F(FeltScenesTest, DealtPiecesLieApartAcrossTheFelt) {
  felt::State s = EmptyTable(puzzle);
  const int cols = puzzle.cut.cols;
  for (int i = 0; i < 1000; ++i)
    s.groups.push_back(Loose(puzzle, i, 60 + (i % cols) * 121, 90 + (i / cols) * 121, static_cast<uint8_t>((i * 7) % 4)));
  FeltView view;
  view.SetPuzzle(puzzle.View(), &puzzle.cut);
  Canvas c;
  c.Resize(kWinW, kWinH);
  view.Draw(s, {}, c);
  Shoot(c, "deal_fit");
  // Zoomed in on piece 0, unturned: its inside is the picture's own pixels.
  const cutgen::CutPiece& p0 = puzzle.cut.pieces[0];
  s.view = {60 + p0.width / 2, 90 + p0.height / 2, 2048};
  view.Draw(s, {}, c);
  Shoot(c, "deal_zoom2x");
  const FeltTransform t = MakeFeltTransform(s.view, kWinW, kWinH);
  const int64_t ox = t.WindowX(s.groups[0].origin.x), oy = t.WindowY(s.groups[0].origin.y);
  const int px = p0.refX, py = p0.refY;
  EXPECT_EQ(c.Pixels()[(oy + 2 * py) * kWinW + ox + 2 * px], puzzle.Pic(px, py));
  EXPECT_EQ(c.Pixels()[(oy + 2 * py + 1) * kWinW + ox + 2 * px + 1], puzzle.Pic(px, py));
}

TEST_F(FeltScenesTest, AHalfDonePuzzleShowsThePictureAcrossItsSeams) {
  felt::State s = EmptyTable(puzzle);
  const int cols = puzzle.cut.cols, rows = puzzle.cut.rows;
  // The top half joined in its place; a few of the rest in a tray, the others around the picture.
  felt::Group done{{}, s.place, 0, felt::kNoTray};
  for (int i = 0; i < cols * (rows / 2); ++i) done.pieces.push_back(i);
  s.groups.push_back(done);
  s.trays.push_back({{80, 2500, 900, 500}, "edges", false, 0});
  const felt::Box keepOff{s.place.x - 100, s.place.y - 100, kPicW + 200, kPicH + 200};
  int k = 0, cell = 0;
  for (int i = cols * (rows / 2); i < 1000; ++i, ++k) {
    if (k < 24) {
      s.groups.push_back(Loose(puzzle, i, 100 + (k % 8) * 105, 2520 + (k / 8) * 150, 0, 0));
      continue;
    }
    int x, y;
    do {
      x = 40 + (cell % 48) * 103, y = 40 + (cell / 48) * 103;
      ++cell;
    } while (keepOff.Contains(x + 50, y + 50) || (x < 1050 && y > 2400));
    s.groups.push_back(Loose(puzzle, i, x, y, static_cast<uint8_t>(k % 4)));
  }
  s.pictureShown = true;
  s.preview = {true, {kWinW - 330, 20, 300, 188}, 1024};
  FeltView view;
  view.SetPuzzle(puzzle.View(), &puzzle.cut);
  Canvas c;
  c.Resize(kWinW, kWinH);
  view.Draw(s, {}, c);
  Shoot(c, "half_done_fit");

  // At 1:1 over the joined half: every pixel is the picture's, across dozens of seams.
  s.preview.shown = false;
  s.view = {s.place.x + 1200, s.place.y + 400, 1024};
  view.Draw(s, {}, c);
  Shoot(c, "half_done_1to1");
  const FeltTransform t = MakeFeltTransform(s.view, kWinW, kWinH);
  int wrong = 0;
  for (int y = 200; y < 600; ++y)
    for (int x = 100; x < 1800; ++x) {
      const int64_t px = (x - t.halfW) + s.view.centreX - s.place.x, py = (y - t.halfH) + s.view.centreY - s.place.y;
      wrong += c.Pixels()[static_cast<size_t>(y) * kWinW + x] != puzzle.Pic(static_cast<int>(px), static_cast<int>(py));
    }
  EXPECT_EQ(wrong, 0);

  // Zoomed out with a selection over part of the loose pieces.
  s.view = {2500, 1600, 200};
  FeltOverlay sel{true, {30, 30, 1100, 900}, {}};
  for (size_t i = 1; i < s.groups.size(); ++i)
    if (s.groups[i].tray == felt::kNoTray && s.groups[i].origin.x > 0 && (i % 5) == 0) sel.selected.push_back(static_cast<int32_t>(i));
  view.Draw(s, sel, c);
  Shoot(c, "half_done_zoomed_out");
  s.view = {s.place.x + 1280, s.place.y + 800, 2048};
  view.Draw(s, {}, c);
  Shoot(c, "half_done_2x_edge");
  EXPECT_LE(view.CacheBytes(), FeltView::kDefaultCacheBytes);

  const std::vector<uint32_t> thumb = view.Thumbnail(s);
  Canvas tc;
  tc.Resize(FeltView::kThumbnailW, FeltView::kThumbnailH);
  std::copy(thumb.begin(), thumb.end(), tc.Pixels());
  Shoot(tc, "half_done_thumbnail");
}

}  // namespace
