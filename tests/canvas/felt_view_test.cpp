// The large table's view: pixels of a small hand-made table at 1:1, the damage it reports, and
// the bound on its sprites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/felt_look.h"
#include "canvas/felt_view.h"
#include "platform/text.h"

namespace {

constexpr int kPicW = 240, kPicH = 180;

// A picture whose every pixel differs from its neighbours.
std::vector<uint32_t> MakePicture(int w, int h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = feltlook::Rgb((x * 7 + y) & 255, (y * 5 + 40) & 255, (x * 3 + y * 11) & 255);
  return px;
}

struct Table {
  std::vector<uint32_t> pixels = MakePicture(kPicW, kPicH);
  cutgen::GeneratedCut cut = cutgen::GenerateCut(kPicW, kPicH, 24, 99);
  PictureView picture{pixels.data(), kPicW, kPicH};
  felt::State state;

  // Six columns of four: piece 0 loose, 7 and 8 joined, 14 turned a quarter, 3 in a tray lying
  // over piece 20 on the felt.
  Table() {
    state.pictureW = kPicW, state.pictureH = kPicH;
    state.felt = {0, 0, 800, 600};
    state.place = {400, 300};
    state.view = {400, 300, 1024};
    auto add = [&](std::vector<int32_t> pieces, felt::Point origin, uint8_t turn = 0, int32_t tray = felt::kNoTray) {
      state.groups.push_back({pieces, origin, turn, tray});
    };
    add({0}, {20, 20});
    add({7, 8}, {100, 40});
    add({14}, {400, 80}, 1);
    add({20}, {-40, 180});
    state.trays.push_back({{20, 360, 200, 140}, "tray", false, 0});
    add({3}, {-70, 340}, 0, 0);
  }
  const cutgen::CutPiece& Piece(int i) const { return cut.pieces[static_cast<size_t>(i)]; }
  uint32_t Pic(int x, int y) const { return pixels[static_cast<size_t>(y) * kPicW + x]; }
};

uint32_t At(const Canvas& c, int x, int y) { return c.Pixels()[static_cast<size_t>(y) * c.Width() + x]; }

// The window pixel of felt pixel (x, y) in an 800 x 600 window centred on (400, 300) at 1:1.
uint32_t Felt(const Canvas& c, int x, int y) { return At(c, x, y); }

// A pixel of `piece` with the given mask value whose neighbour (dx, dy) lies in piece `other`.
bool FindFacing(const Table& t, int piece, int other, int dx, int dy, int& px, int& py) {
  const cutgen::CutPiece& p = t.Piece(piece);
  const cutgen::CutPiece& q = t.Piece(other);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.mask[static_cast<size_t>(y) * p.width + x] != cutgen::kCutOutline) continue;
      const int nx = p.x + x + dx - q.x, ny = p.y + y + dy - q.y;
      if (nx < 0 || ny < 0 || nx >= q.width || ny >= q.height) continue;
      if (q.mask[static_cast<size_t>(ny) * q.width + nx] == cutgen::kCutOutside) continue;
      // Keep clear of corners, where another piece may meet it too.
      if (x < 3 || y < 3 || x >= p.width - 3 || y >= p.height - 3) continue;
      px = p.x + x, py = p.y + y;
      return true;
    }
  return false;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

TEST(FeltViewTest, DrawsPiecesExactlyAtOneToOneWithOutlinesOnlyWhereTheyMeetTheFelt) {
  Table t;
  ASSERT_EQ(t.cut.pieces.size(), 24u);
  FeltView view;
  view.SetPuzzle(t.picture, &t.cut);
  Canvas c;
  c.Resize(800, 600);
  const std::vector<WindowBox> drawn = view.Draw(t.state, {}, c);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (WindowBox{0, 0, 800, 600}));

  // Inside each piece: the picture's own pixels, untouched; turned as felt::TurnPixel turns them.
  struct Probe { int piece; felt::Point origin; int turn; };
  for (const Probe& p : {Probe{0, {20, 20}, 0}, Probe{8, {100, 40}, 0}, Probe{14, {400, 80}, 1}, Probe{3, {-70, 340}, 0}}) {
    const cutgen::CutPiece& cp = t.Piece(p.piece);
    const int px = cp.x + cp.refX, py = cp.y + cp.refY;
    ASSERT_EQ(cp.mask[static_cast<size_t>(cp.refY) * cp.width + cp.refX], cutgen::kCutInside);
    for (int d = 0; d < 3; ++d) {
      const felt::Point at = felt::TurnPixel(p.turn, px + d, py + d);
      EXPECT_EQ(Felt(c, p.origin.x + at.x, p.origin.y + at.y), t.Pic(px + d, py + d)) << "piece " << p.piece;
    }
  }

  // Piece 7's side facing piece 8 is seamless; its top side, on the felt, is outlined.
  int sx, sy, lx, ly;
  ASSERT_TRUE(FindFacing(t, 7, 8, 1, 0, sx, sy));
  ASSERT_TRUE(FindFacing(t, 7, 1, 0, -1, lx, ly));
  EXPECT_EQ(Felt(c, 100 + sx, 40 + sy), t.Pic(sx, sy));
  EXPECT_EQ(Felt(c, 100 + sx + 1, 40 + sy), t.Pic(sx + 1, sy));
  EXPECT_EQ(Felt(c, 100 + lx, 40 + ly), feltlook::kOutline);
  // Piece 0 alone: outlined on its right side too, and the felt beyond it.
  int ox, oy;
  ASSERT_TRUE(FindFacing(t, 0, 1, 1, 0, ox, oy));
  EXPECT_EQ(Felt(c, 20 + ox, 20 + oy), feltlook::kOutline);
  EXPECT_NE(Felt(c, 20 + ox + 1, 20 + oy), t.Pic(ox + 1, oy));

  // Piece 3 in the tray covers piece 20 on the felt where they overlap, though 20 comes first...
  const cutgen::CutPiece& p3 = t.Piece(3);
  const int qx = p3.x + p3.refX, qy = p3.y + p3.refY;
  EXPECT_EQ(Felt(c, -70 + qx, 340 + qy), t.Pic(qx, qy));
  // ...and the tray's body hides the felt group elsewhere inside it.
  EXPECT_EQ(Felt(c, 25, 365), feltlook::kTrayBody);
  EXPECT_EQ(Felt(c, 19, 400), feltlook::kTrayFrame);
}

TEST(FeltViewTest, ShowsThePictureFaintlyOnTheFeltUnderTheGroups) {
  Table t;
  FeltView plain, shown;
  plain.SetPuzzle(t.picture, &t.cut);
  shown.SetPuzzle(t.picture, &t.cut);
  Canvas a, b;
  a.Resize(800, 600);
  b.Resize(800, 600);
  plain.Draw(t.state, {}, a);
  t.state.pictureShown = true;
  shown.Draw(t.state, {}, b);
  // Where no group lies: about 40% of the way from the felt to the picture.
  int checked = 0;
  for (int y = 330; y < 470; y += 13)
    for (int x = 480; x < 630; x += 11) {
      const uint32_t felt = At(a, x, y), mixed = At(b, x, y), pic = t.Pic(x - 400, y - 300);
      for (int shift : {16, 8, 0}) {
        const int span = Channel(pic, shift) - Channel(felt, shift);
        if (std::abs(span) < 60) continue;
        const double share = static_cast<double>(Channel(mixed, shift) - Channel(felt, shift)) / span;
        EXPECT_NEAR(share, 0.4, 0.03) << x << "," << y;
        ++checked;
      }
    }
  EXPECT_GT(checked, 50);
  // A group on the felt is drawn over it as before.
  const cutgen::CutPiece& p0 = t.Piece(0);
  EXPECT_EQ(At(b, 20 + p0.x + p0.refX, 20 + p0.y + p0.refY), t.Pic(p0.x + p0.refX, p0.y + p0.refY));
}

// Draws `s` afresh, as a view that never drew before.
Canvas Fresh(const Table& t, const felt::State& s, const FeltOverlay& o = {}, FontCache* fonts = nullptr) {
  FeltView v;
  v.SetPuzzle(t.picture, &t.cut);
  v.SetFonts(fonts);
  Canvas c;
  c.Resize(800, 600);
  v.Draw(s, o, c);
  return c;
}

bool Inside(const WindowBox& outer, const WindowBox& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

TEST(FeltViewTest, RedrawsOnlyWhatChangedAndMatchesAFreshFrame) {
  Table t;
  FeltView view;
  view.SetPuzzle(t.picture, &t.cut);
  Canvas c;
  c.Resize(800, 600);
  view.Draw(t.state, {}, c);
  EXPECT_TRUE(view.Draw(t.state, {}, c).empty()) << "an unchanged frame draws nothing";

  // Piece 0 moves 150 pixels right and on top of the stack.
  const FeltTransform tf = MakeFeltTransform(t.state.view, 800, 600);
  const cutgen::CutPiece& p0 = t.Piece(0);
  const WindowBox before = tf.ToWindow({20 + p0.x, 20 + p0.y, p0.width, p0.height});
  felt::Group moved = t.state.groups[0];
  moved.origin.x += 150;
  t.state.groups.erase(t.state.groups.begin());
  t.state.groups.push_back(moved);
  const WindowBox after = tf.ToWindow({170 + p0.x, 20 + p0.y, p0.width, p0.height});
  const std::vector<WindowBox> boxes = view.Draw(t.state, {}, c);
  ASSERT_FALSE(boxes.empty());
  const WindowBox reach = Union({before.x - 12, before.y - 12, before.w + 24, before.h + 24},
                                {after.x - 12, after.y - 12, after.w + 24, after.h + 24});
  int64_t area = 0;
  for (const WindowBox& b : boxes) {
    EXPECT_TRUE(Inside(reach, b)) << b.x << "," << b.y << " " << b.w << "x" << b.h;
    area += b.Area();
  }
  EXPECT_LT(area, 800 * 600 / 8);
  EXPECT_TRUE(std::equal(c.Pixels(), c.Pixels() + 800 * 600, Fresh(t, t.state).Pixels()));

  // A turn, a join, a selection, the preview and a tray moved: each frame as a fresh one draws it.
  auto step = [&](const char* what, const FeltOverlay& o = {}) {
    EXPECT_FALSE(view.Draw(t.state, o, c).empty()) << what;
    EXPECT_TRUE(std::equal(c.Pixels(), c.Pixels() + 800 * 600, Fresh(t, t.state, o).Pixels())) << what;
  };
  t.state.groups[1].turn = 2;
  step("turn");
  t.state.groups[0].pieces = {7, 8, 14};
  t.state.groups.erase(t.state.groups.begin() + 1);
  step("join");
  FeltOverlay sel{true, {80, 20, 300, 200}, {0}};
  step("selection", sel);
  t.state.preview = {true, {560, 20, 200, 150}, 1024};
  step("preview", sel);
  t.state.trays[0].box.x += 30;
  step("tray", sel);
  EXPECT_TRUE(view.Draw(t.state, {}, c).size() > 0) << "the selection's end";
  for (const WindowBox& b : view.Draw(t.state, {}, c)) ADD_FAILURE() << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

TEST(FeltViewTest, KeepsItsSpritesWithinTheLimitAndDrawsTheSame) {
  Table t;
  t.cut = cutgen::GenerateCut(kPicW, kPicH, 48, 5);
  t.state.groups.clear();
  t.state.trays.clear();
  for (int i = 0; i < static_cast<int>(t.cut.pieces.size()); ++i)
    t.state.groups.push_back({{i}, {20 + (i % 8) * 30, 20 + (i / 8) * 30}, static_cast<uint8_t>(i & 3), felt::kNoTray});
  FeltView roomy, tight;
  roomy.SetPuzzle(t.picture, &t.cut);
  tight.SetPuzzle(t.picture, &t.cut);
  const size_t limit = 64 * 1024;
  tight.SetCacheLimit(limit);
  Canvas a, b;
  a.Resize(800, 600);
  b.Resize(800, 600);
  for (int32_t scale : {1024, 2048, 700, 300, 1024}) {
    t.state.view.scale = scale;
    roomy.Draw(t.state, {}, a);
    tight.Draw(t.state, {}, b);
    EXPECT_LE(tight.CacheBytes(), limit) << scale;
    EXPECT_GT(roomy.CacheBytes(), limit) << scale;
    EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 800 * 600, b.Pixels())) << scale;
  }
}

int CountColour(const Canvas& c, const WindowBox& b, uint32_t colour) {
  int n = 0;
  for (int y = b.y; y < b.Bottom(); ++y)
    for (int x = b.x; x < b.Right(); ++x) n += At(c, x, y) == colour;
  return n;
}

// The label strip on the tray's frame: its name at the left and its count at the right in the
// label's text colour, the edges-only toggle filled when on; each change redrawn as a fresh
// frame draws it.
TEST(FeltViewTest, WritesEachTraysNameAndCountOnItsLabel) {
  Table t;
  FontCache fonts;
  ASSERT_TRUE(fonts.Available());
  FeltView view;
  view.SetPuzzle(t.picture, &t.cut);
  view.SetFonts(&fonts);
  Canvas c;
  c.Resize(800, 600);
  const FeltTransform tf = MakeFeltTransform(t.state.view, 800, 600);
  auto step = [&](const char* what) {
    view.Draw(t.state, {}, c);
    EXPECT_TRUE(std::equal(c.Pixels(), c.Pixels() + 800 * 600, Fresh(t, t.state, {}, &fonts).Pixels())) << what;
  };
  t.state.trays[0].name = "Edges";
  step("named");
  const WindowBox strip = FeltView::TrayLabel(t.state.trays[0], tf);
  const WindowBox toggle = FeltView::TrayToggle(t.state.trays[0], tf);
  ASSERT_FALSE(strip.Empty());
  EXPECT_EQ(strip.Bottom(), tf.ToWindow(t.state.trays[0].box).y - feltlook::kTrayFrameWidth) << "on the frame's top";
  const WindowBox nameArea{strip.x, strip.y, strip.w / 2, strip.h};
  const WindowBox countArea{strip.x + strip.w / 2, strip.y, toggle.x - strip.x - strip.w / 2, strip.h};
  EXPECT_GT(CountColour(c, nameArea, feltlook::kTrayLabelText), 20) << "the name's strokes";
  EXPECT_GT(CountColour(c, nameArea, feltlook::kTrayLabel), 100) << "on the strip";
  const int one = CountColour(c, countArea, feltlook::kTrayLabelText);
  EXPECT_GT(one, 3) << "the count, 1";
  EXPECT_EQ(At(c, toggle.x + toggle.w / 2, toggle.y + toggle.h / 2), feltlook::kTrayLabel) << "edges only is off";

  t.state.trays[0].name.clear();
  step("no name");
  EXPECT_EQ(CountColour(c, nameArea, feltlook::kTrayLabelText), 0);
  t.state.trays[0].edgesOnly = true;
  step("edges only");
  EXPECT_EQ(At(c, toggle.x + toggle.w / 2, toggle.y + toggle.h / 2), feltlook::kTrayLabelText);
  t.state.groups[0].tray = 0;
  step("a second group in it");
  EXPECT_NE(CountColour(c, countArea, feltlook::kTrayLabelText), one) << "the count, 2";
}

// Magnified twice about a point a quarter into the picture: that picture pixel at the box's centre.
TEST(FeltViewTest, DrawsThePreviewMagnifiedAboutItsCentrePoint) {
  Table t;
  FeltView view;
  view.SetPuzzle(t.picture, &t.cut);
  Canvas c;
  c.Resize(800, 600);
  const felt::Box box{520, 20, kPicW, kPicH};  // the picture's own size at 1x
  t.state.preview = {true, box, 1024, {512, 512}};
  view.Draw(t.state, {}, c);
  EXPECT_EQ(At(c, box.x + 120, box.y + 90), t.Pic(120, 90));
  const struct {
    int32_t magnify;
    felt::Point centre;
    int px, py;  // the picture pixel at the box's centre
  } cases[] = {
      {2048, {256, 256}, 60, 45},
      {2048, {768, 512}, 180, 90},
      {4096, {512, 512}, 120, 90},
      {2048, {0, 1024}, 60, 135},  // beyond what can be shown: stopped at the picture's corner
  };
  for (const auto& k : cases) {
    t.state.preview.magnify = k.magnify;
    t.state.preview.centre = k.centre;
    view.Draw(t.state, {}, c);
    EXPECT_EQ(At(c, box.x + 120, box.y + 90), t.Pic(k.px, k.py)) << k.magnify << " " << k.centre.x << "," << k.centre.y;
    EXPECT_TRUE(std::equal(c.Pixels(), c.Pixels() + 800 * 600, Fresh(t, t.state).Pixels()));
  }
}

TEST(FeltViewTest, MakesAThumbnailOfTheWholeFelt) {
  Table t;
  FeltView view;
  view.SetPuzzle(t.picture, &t.cut);
  const std::vector<uint32_t> thumb = view.Thumbnail(t.state);
  ASSERT_EQ(thumb.size(), static_cast<size_t>(FeltView::kThumbnailW) * FeltView::kThumbnailH);
  // The felt fills it (800 x 600 at a quarter): green, with the tray's body in the lower left.
  const uint32_t felt = thumb[75 * 200 + 150];
  EXPECT_GT(Channel(felt, 8), Channel(felt, 16));
  EXPECT_EQ(thumb[110 * 200 + 20], feltlook::kTrayBody);
}

}  // namespace
