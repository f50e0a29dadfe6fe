// The celebration's pictures: a night sky over a sleeping town, a ribbon banner, a faceted golden
// star cut by a mask out of a gilded picture, and fireworks drawn spark by spark into their own
// palettes. Every random choice comes from a seeded generator, so every build draws the same.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw.h"
#include "fest.h"
#include "pack/bytes.h"

namespace fest {

namespace {

using content::Align;
using content::Canvas;
using content::Colour;
using content::Face;
using content::Rect;
using content::SetColour;

// A small generator of our own: the same numbers on every machine.
class Rng {
 public:
  // Next() can never leave a state of 0, since shifts and xors of 0 give 0. The + 1 keeps seed 0
  // off it: that seed starts at state 1.
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Drops the low 8 bits and divides the other 24 by 2^24, so the largest result is 1 - 2^-24 and
  // never 1.
  double Unit() { return (Next() >> 8) / 16777216.0; }  // 0 <= u < 1
  // Takes one number from the stream. The pictures depend on the order of the draws, so a draw
  // added or removed changes everything drawn later from the same generator.
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_;
};

constexpr double kPi = 3.14159265358979323846;

// Lays the picture where its canvas lay in the scene. Sky and GoldBase, which paint their whole
// canvas, come through here; Glass differs only in the number it hands to QuantizeArt.
Placed Opaque(const Canvas& c) {
  const Rect& r = c.area();
  return Placed{{0, 0, r.x, r.y, r.w, r.h}, imaging::QuantizeArt(c.Image(), 0.8f)};
}

// For art that leaves part of its canvas unpainted: the banner, the picture frame and the plaque.
Placed Glass(const Canvas& c) {
  const Rect& r = c.area();
  return Placed{{0, 0, r.x, r.y, r.w, r.h}, imaging::QuantizeArt(c.Image(), 0.4f)};
}

// A hill line: the height above the bottom at x, as a sum of slow waves.
double Ridge(double x, double base, double a1, double f1, double a2, double f2, double phase) {
  // The height stays within base ± (a1 + a2) for positive amplitudes: the near hills, with 78, 14
  // and 8, lie between 56 and 100 pixels above the bottom.
  return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + 2.1 * phase);
}

void FillRidge(cairo_t* cr, double base, double a1, double f1, double a2, double f2, double phase, Colour colour) {
  cairo_move_to(cr, 0, kAreaH);
  // y grows downwards, so the height is taken from kAreaH. The step of 4 divides 752 exactly,
  // which puts the last point on the right edge.
  for (int x = 0; x <= kAreaW; x += 4) cairo_line_to(cr, x, kAreaH - Ridge(x, base, a1, f1, a2, f2, phase));
  cairo_line_to(cr, kAreaW, kAreaH);
  cairo_close_path(cr);
  SetColour(cr, colour);
  cairo_fill(cr);
}

// The star's corners: five points and the five inner corners between them, the first point up.
struct Point {
  double x, y;
};
constexpr double kStarX = 376, kStarY = 330, kStarOuter = 104, kStarInner = 43;

std::vector<Point> StarCorners() {
  std::vector<Point> p;
  for (int i = 0; i < 10; ++i) {
    // With y growing downwards, -pi/2 points up and each step turns 36 degrees clockwise on the
    // screen. Corner 0 is (376, 226). GoldBase and InsidePolygon both rely on neighbours in this
    // list being neighbours on the outline.
    const double a = -kPi / 2 + i * kPi / 5;
    const double r = i % 2 == 0 ? kStarOuter : kStarInner;
    p.push_back({kStarX + r * std::cos(a), kStarY + r * std::sin(a)});
  }
  return p;
}

bool InsidePolygon(const std::vector<Point>& poly, double x, double y) {
  bool in = false;
  // j trails i by one and starts at the last corner, which closes the outline.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // Counts the edges crossed by a ray running right from the point; an odd count means inside.
    // Comparing with > on both ends counts a shared corner once and skips level edges, so b.y -
    // a.y is never 0 in the division.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

// Paints from back to front, and the order matters: stars fall as low as y 430 while the far hills
// can rise to y 414, so the hills must come later to cover them.
Placed Sky() {
  Canvas c(Rect{0, 0, kAreaW, kAreaH});
  cairo_t* cr = c.cr();
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kAreaH);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.02, 0.03, 0.11);
  cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.08, 0.08, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 0.80, 0.24, 0.14, 0.32);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.36, 0.20, 0.30);
  cairo_rectangle(cr, 0, 0, kAreaW, kAreaH);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  // The context keeps its own reference to its source, so this gives up only ours. Each pattern
  // created needs one such call.
  cairo_pattern_destroy(sky);

  Rng rng(0x5CE7E001u);
  for (int i = 0; i < 280; ++i) {
    const double x = rng.Range(0, kAreaW), y = rng.Range(0, 430);
    // Stars dim towards the horizon: the factor is 1 at the top and about 0.28 at y 430.
    const double bright = rng.Range(0.35, 1.0) * (1.0 - y / 600.0);
    // Nine stars in ten are small. Both branches draw one more number, so every star uses up the
    // same count of them.
    const double radius = rng.Unit() < 0.9 ? rng.Range(0.5, 1.1) : rng.Range(1.2, 1.8);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    SetColour(cr, Colour{0.85 + 0.15 * rng.Unit(), 0.88, 1.0}, bright);
    cairo_fill(cr);
    // Only the larger range reaches 1.3, so about one star in twelve gets a cross, some 23 of the
    // 280.
    if (radius > 1.3) {  // the brightest twinkle with a small cross
      cairo_set_line_width(cr, 0.8);
      cairo_move_to(cr, x - 4, y);
      cairo_line_to(cr, x + 4, y);
      cairo_move_to(cr, x, y - 4);
      cairo_line_to(cr, x, y + 4);
      SetColour(cr, Colour{0.9, 0.92, 1.0}, 0.5 * bright);
      cairo_stroke(cr);
    }
  }

  // A crescent moon with a soft halo.
  cairo_pattern_t* halo = cairo_pattern_create_radial(640, 84, 20, 640, 84, 80);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.95, 0.75, 0.22);
  cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.95, 0.75, 0.0);
  // The circle's radius equals the gradient's outer one, where alpha is 0, so the halo has no
  // visible rim.
  cairo_arc(cr, 640, 84, 80, 0, 2 * kPi);
  cairo_set_source(cr, halo);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  // The moon gets a layer of its own because DEST_OUT erases whatever lies beneath it. Drawn
  // straight on the canvas, the second circle would cut a hole in the sky.
  cairo_push_group(cr);
  cairo_arc(cr, 640, 84, 27, 0, 2 * kPi);
  SetColour(cr, Colour{1.0, 0.95, 0.78});
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  // The bite's centre is 12 right and 8 up from the moon's, about 14.4 away, which leaves a
  // crescent at the lower left, 27 + 14.4 - 24 = 17.4 pixels at its thickest.
  cairo_arc(cr, 652, 76, 24, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  // Popping the group also restores the state saved by the push, so the paint that follows uses
  // the normal operator again.
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);

  // Far hills, near hills, and the town along the near ridge.
  FillRidge(cr, 118, 22, 0.011, 10, 0.029, 0.7, Colour{0.10, 0.08, 0.19});
  FillRidge(cr, 78, 14, 0.008, 8, 0.023, 2.4, Colour{0.05, 0.05, 0.11});
  Rng town(0x70E1u);
  // A house starts before x 690 and is at most 40 wide, so the row ends inside the area.
  for (double x = 70; x < 690;) {
    const double w = town.Range(18, 40), h = town.Range(24, 70);
    // The numbers after x + w / 2 repeat the near hills' FillRidge call above; change both
    // together, or the houses leave the ridge. The 6 sinks each foot below the line, and the extra
    // 8 in the rectangle's height covers the slope.
    const double ground = kAreaH - Ridge(x + w / 2, 78, 14, 0.008, 8, 0.023, 2.4) + 6;
    cairo_rectangle(cr, x, ground - h, w, h + 8);
    SetColour(cr, Colour{0.035, 0.035, 0.075});
    cairo_fill(cr);
    if (town.Unit() < 0.35) {  // a pointed roof
      cairo_move_to(cr, x - 2, ground - h);
      cairo_line_to(cr, x + w / 2, ground - h - town.Range(10, 22));
      cairo_line_to(cr, x + w + 2, ground - h);
      cairo_close_path(cr);
      // Filling clears the path but not the source, so the roof takes the house's colour.
      cairo_fill(cr);
    }
    // Panes are 3 by 4 on a grid of 8 by 9. The limits keep each one at least 2 pixels inside the
    // right wall and above the ground line. Every place costs a draw, lit or not, so a change in
    // one house's size alters the rest of the town.
    for (double wy = ground - h + 6; wy < ground - 6; wy += 9)
      for (double wx = x + 4; wx < x + w - 5; wx += 8)
        if (town.Unit() < 0.22) {
          cairo_rectangle(cr, wx, wy, 3, 4);
          SetColour(cr, Colour{1.0, 0.80, 0.42}, town.Range(0.6, 1.0));
          cairo_fill(cr);
        }
    x += w + town.Range(2, 16);
  }
  return Opaque(c);
}

Placed Banner() {
  // Holds the tails, which run from x 140 to 612 and down to y 110, with a small margin for their
  // outlines.
  const Rect area{136, 14, 480, 112};
  Canvas c(area);
  cairo_t* cr = c.cr();
  const Colour darkRed{0.36, 0.06, 0.05}, shadow{0.20, 0.03, 0.03};
  // The tails, behind the band, with notched ends.
  for (int side = 0; side < 2; ++side) {
    // Mirrors the tail about x 376: -1 draws the left one, 1 the right one.
    const double s = side == 0 ? -1 : 1;
    const double inner = 376 + s * 150, outer = 376 + s * 236;
    cairo_move_to(cr, inner, 54);
    cairo_line_to(cr, outer, 54);
    cairo_line_to(cr, outer - s * 22, 82);
    cairo_line_to(cr, outer, 110);
    cairo_line_to(cr, inner, 110);
    cairo_close_path(cr);
    SetColour(cr, darkRed);
    // Keeps the path so that the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    SetColour(cr, content::kDarkGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The fold where the tail goes behind the band.
    cairo_move_to(cr, inner, 98);
    // On the left the fold runs from x 226 out to 204. The band is painted later and reaches down
    // to y 100, so it hides the fold's top and only the lower part shows.
    cairo_line_to(cr, inner + s * 22, 110);
    cairo_line_to(cr, inner, 110);
    cairo_close_path(cr);
    SetColour(cr, shadow);
    cairo_fill(cr);
  }
  // The band: red lacquer, a gold rim and a lighter crest.
  content::RoundedRect(cr, 214, 20, 324, 80, 10);
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 20, 0, 100);
  cairo_pattern_add_color_stop_rgb(band, 0, 0.82, 0.22, 0.16);
  cairo_pattern_add_color_stop_rgb(band, 0.45, 0.62, 0.12, 0.09);
  cairo_pattern_add_color_stop_rgb(band, 1, 0.42, 0.07, 0.06);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  content::RoundedRect(cr, 219.5, 25.5, 313, 69, 7);
  SetColour(cr, content::kGold);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  content::DrawEngraved(cr, 376, 31, "Well done!", 42, Face::Serif, Colour{1.0, 0.88, 0.52}, Align::Centre);
  // Two small gold stars at the ends of the band.
  for (double sx : {238.0, 514.0}) {
    for (int i = 0; i < 10; ++i) {
      // The same corner rule as StarCorners, with radii 9 and 3.8.
      const double a = -kPi / 2 + i * kPi / 5, r = i % 2 == 0 ? 9 : 3.8;
      const double x = sx + r * std::cos(a), y = 60 + r * std::sin(a);
      if (i == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    SetColour(cr, Colour{1.0, 0.86, 0.45});
    cairo_fill(cr);
  }
  return Glass(c);
}

Placed PictureFrame() {
  const Window w = kPictureWindow;
  constexpr int kBand = 12;
  // Two pixels wider than the band on each side, which leaves room for the shifted shadow: x
  // starts at 188 - 14 = 174 and the width is 376 + 28 = 404.
  Canvas c(Rect{w.x - kBand - 2, w.y - kBand - 2, w.w + 2 * kBand + 4, w.h + 2 * kBand + 4});
  cairo_t* cr = c.cr();
  // A shadow on the sky, the gilded band lit from the upper left, a dark inner lip.
  // The window stays clear: the game draws the picture there, under the frame.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  content::RoundedRect(cr, w.x - kBand + 2, w.y - kBand + 3, w.w + 2 * kBand, w.h + 2 * kBand, 4);
  // Under the even-odd rule this inner rectangle becomes a hole, whichever way the two outlines
  // run. The gilded band below uses the same pairing.
  cairo_rectangle(cr, w.x, w.y, w.w, w.h);
  SetColour(cr, Colour{0, 0, 0.02}, 0.55);
  cairo_fill(cr);
  content::RoundedRect(cr, w.x - kBand, w.y - kBand, w.w + 2 * kBand, w.h + 2 * kBand, 4);
  cairo_rectangle(cr, w.x, w.y, w.w, w.h);
  cairo_pattern_t* gold = cairo_pattern_create_linear(w.x - kBand, w.y - kBand, w.x + w.w + kBand, w.y + w.h + kBand);
  cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.88, 0.52);
  cairo_pattern_add_color_stop_rgb(gold, 0.45, 0.86, 0.62, 0.22);
  cairo_pattern_add_color_stop_rgb(gold, 1, 0.52, 0.33, 0.08);
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 2);
  content::RoundedRect(cr, w.x - kBand + 1, w.y - kBand + 1, w.w + 2 * kBand - 2, w.h + 2 * kBand - 2, 4);
  SetColour(cr, content::kDarkGold);
  cairo_stroke(cr);
  // The line is 2 wide and centred 1 pixel outside the window, so it ends exactly at the window's
  // edge and covers none of the picture.
  cairo_rectangle(cr, w.x - 1, w.y - 1, w.w + 2, w.h + 2);
  SetColour(cr, Colour{0.30, 0.18, 0.04});
  cairo_stroke(cr);
  // The corners' rosettes.
  for (double x : {w.x - kBand / 2.0, w.x + w.w + kBand / 2.0})
    for (double y : {w.y - kBand / 2.0, w.y + w.h + kBand / 2.0}) {
      // Centred in the band's corner, 6 pixels from either edge of it. With half the outline the
      // radius is 5.1, so the rosette stays on the band.
      cairo_arc(cr, x, y, 4.5, 0, 2 * kPi);
      SetColour(cr, Colour{1.0, 0.93, 0.66});
      cairo_fill_preserve(cr);
      SetColour(cr, content::kDarkGold);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  return Glass(c);
}

Placed Plaque() {
  const Window w = kPictureWindow;
  // Centred under the window: x runs from 236 to 516 around 376. y starts at 428, 8 pixels below
  // the frame's canvas, which ends at 420.
  const Rect area{w.x + w.w / 2 - 140, w.y + w.h + 22, 280, 40};
  Canvas c(area);
  cairo_t* cr = c.cr();
  // The banner's red lacquer and gold rim, small.
  content::RoundedRect(cr, area.x + 1, area.y + 1, area.w - 2, area.h - 2, 8);
  cairo_pattern_t* band = cairo_pattern_create_linear(0, area.y, 0, area.y + area.h);
  cairo_pattern_add_color_stop_rgb(band, 0, 0.82, 0.22, 0.16);
  cairo_pattern_add_color_stop_rgb(band, 0.45, 0.62, 0.12, 0.09);
  cairo_pattern_add_color_stop_rgb(band, 1, 0.42, 0.07, 0.06);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  cairo_pattern_destroy(band);
  content::RoundedRect(cr, area.x + 4.5, area.y + 4.5, area.w - 9, area.h - 9, 5);
  SetColour(cr, content::kGold);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  return Glass(c);
}

Placed GoldBase() {
  Canvas c(Rect{0, 0, kAreaW, kAreaH});
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, kAreaW, kAreaH);
  SetColour(cr, Colour{0.80, 0.58, 0.20});
  cairo_fill(cr);
  // Ten facets from the centre, lit from the upper left: each point has a bright and a dark half.
  const std::vector<Point> corners = StarCorners();
  for (int i = 0; i < 10; ++i) {
    const Point& a = corners[static_cast<size_t>(i)];
    // The remainder joins corner 9 back to corner 0 for the last facet.
    const Point& b = corners[static_cast<size_t>((i + 1) % 10)];
    const double mid = std::atan2((a.y + b.y) / 2 - kStarY, (a.x + b.x) / 2 - kStarX);
    // Compares the facet's direction with the upper left, -135 degrees: 1 when it faces the light,
    // 0 when it faces away. k below then runs from 1 down to 0.55, so the darkest facet keeps over
    // half its colour.
    const double light = 0.5 + 0.5 * std::cos(mid - (-3 * kPi / 4));
    cairo_move_to(cr, kStarX, kStarY);
    cairo_line_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(kStarX, kStarY, (a.x + b.x) / 2, (a.y + b.y) / 2);
    const double k = 0.55 + 0.45 * light;
    // At full light red would come to 1.05 + 0.1 = 1.15, hence the cap.
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, 1.05 * k + 0.1), std::min(1.0, 0.92 * k + 0.08), 0.55 * k + 0.05);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.92 * k, 0.66 * k, 0.22 * k);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // A dark gold edge, half of which lies inside the star's mask.
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i == 0) cairo_move_to(cr, corners[i].x, corners[i].y);
    else cairo_line_to(cr, corners[i].x, corners[i].y);
  }
  cairo_close_path(cr);
  cairo_set_line_width(cr, 5);
  // Keeps the tips sharp. They open about 40 degrees, wide enough not to be bevelled by cairo's
  // default miter limit.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  SetColour(cr, Colour{0.42, 0.26, 0.06});
  cairo_stroke(cr);
  // A glint near the top point.
  cairo_pattern_t* glint = cairo_pattern_create_radial(kStarX - 14, kStarY - 40, 0, kStarX - 14, kStarY - 40, 26);
  cairo_pattern_add_color_stop_rgba(glint, 0, 1, 1, 0.9, 0.85);
  cairo_pattern_add_color_stop_rgba(glint, 1, 1, 1, 0.9, 0);
  cairo_arc(cr, kStarX - 14, kStarY - 40, 26, 0, 2 * kPi);
  cairo_set_source(cr, glint);
  cairo_fill(cr);
  return Opaque(c);
}

// Writes eight zero bytes, six 32-bit numbers for the placement, the row stride, a 16-byte name
// and then the mask rows. The outline comes from StarCorners, as in GoldBase, so the cut and the
// painted facets stay aligned.
std::vector<uint8_t> StarMaskEntry(const char* baseName) {
  const std::vector<Point> corners = StarCorners();
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Rounds outwards so that the box holds the whole star: x from 277.09 to 474.91 gives bx 277 and
  // bw 475 - 277 + 1 = 199.
  const int bx = static_cast<int>(std::floor(x0)), by = static_cast<int>(std::floor(y0));
  const int bw = static_cast<int>(std::ceil(x1)) - bx + 1, bh = static_cast<int>(std::ceil(y1)) - by + 1;
  // Rows are padded to whole groups of 32 bits: 199 pixels need 7 groups, so 28 bytes.
  const uint32_t stride = static_cast<uint32_t>((bw + 31) / 32 * 4);
  std::vector<uint8_t> out(8, 0);
  for (int32_t v : {0, 0, bx, by, bw, bh}) Append32(out, static_cast<uint32_t>(v));
  Append32(out, stride);
  char name[16] = {};
  // Copies at most 15 characters into the zeroed array, so the name always ends in a zero; a
  // longer one is cut.
  std::strncpy(name, baseName, sizeof name - 1);
  out.insert(out.end(), name, name + sizeof name);
  // Bit 0 marks the region; rows run top to bottom, the leftmost pixel in the highest bit.
  for (int y = 0; y < bh; ++y) {
    // Starts with every bit set, so the padding at the row's end counts as outside the star.
    std::vector<uint8_t> row(stride, 0xFF);
    // Tests the pixel's centre and clears its bit when inside. Pixel 10, for example, is bit 0x20
    // of byte 1.
    for (int x = 0; x < bw; ++x)
      if (InsidePolygon(corners, bx + x + 0.5, by + y + 0.5)) row[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Built on the first call and shared afterwards. The scripts' ani0 commands use these names, so a
// name changed here must change there too.
const std::vector<Burst>& Bursts() {
  static const std::vector<Burst> bursts = {
      {"burst1", 170, 250, 1.00, 0.78, 0.30, 11},  // gold
      {"burst2", 590, 224, 0.98, 0.26, 0.34, 22},  // crimson
      {"burst3", 404, 196, 0.36, 0.62, 1.00, 33},  // azure
      {"burst4", 270, 176, 0.36, 0.96, 0.48, 44},  // emerald
      {"burst5", 520, 300, 0.80, 0.48, 1.00, 55},  // violet
  };
  return bursts;
}

std::vector<Placed> FireworkFrames(const Burst& burst) {
  // Climb and spread make 36 frames, and the scripts hide each burst 36 ticks after it starts (4
  // to 40, 16 to 52). Change these lengths and those times together.
  constexpr int kClimb = 10, kSpread = 26, kSparks = 170;
  constexpr double kDrag = 0.93, kGravity = 0.12, kSpeed = 10.5;
  Rng rng(burst.seed);

  struct Spark {
    double vx, vy, fade;
  };
  std::vector<Spark> sparks;
  for (int i = 0; i < kSparks; ++i) {
    // Directions spread over a sphere and seen from the front: a full disc, densest at its rim.
    const double z = rng.Range(-1, 1), a = rng.Range(0, 2 * kPi);
    // The direction's share across the view; z is the share along the line of sight. An even z
    // with an even angle spreads directions evenly over the sphere.
    const double across = std::sqrt(1 - z * z);
    const double v = kSpeed * rng.Range(0.85, 1.0);
    sparks.push_back({v * across * std::cos(a), v * across * std::sin(a), rng.Range(0.8, 1.25)});
  }
  const double startX = burst.centreX + rng.Range(-40, 40);

  // Where a spark is after t ticks of its flight.
  auto sparkAt = [&](const Spark& s, double t, double& x, double& y) {
    // Sums a speed that drops to 0.93 of itself each tick. The sum nears 1 / 0.07, about 14.3, so
    // the fastest spark drifts at most some 150 pixels from the centre before gravity is added.
    const double travel = (1 - std::pow(kDrag, t)) / (1 - kDrag);
    x = burst.centreX + s.vx * travel;
    y = burst.centreY + s.vy * travel + 0.5 * kGravity * t * t;
  };
  auto rocketAt = [&](double k, double& x, double& y) {
    // Trail points from before the launch have negative k and are held at the start.
    const double u = std::clamp(k / kClimb, 0.0, 1.0);
    // Quick at first and slowing to a stop at the top: at frame 9, u is 0.9 and the climb is 99%
    // done, so the burst opens at the centre on frame 10 without a jump.
    const double ease = 1 - (1 - u) * (1 - u);
    x = startX + (burst.centreX - startX) * ease;
    y = kAreaH + 10 + (burst.centreY - kAreaH - 10) * ease;
  };

  std::vector<Placed> frames;
  for (int f = 0; f < kClimb + kSpread; ++f) {
    struct Dot {
      double x, y, w;
    };
    std::vector<Dot> dots;
    if (f < kClimb) {
      // The rocket and its trail of falling sparks.
      for (int k = 0; k < 40; ++k) {
        double x, y;
        // Forty points 0.06 ticks apart make a trail about 2.3 ticks long behind the brighter
        // head.
        rocketAt(f - k * 0.06, x, y);
        dots.push_back({x, y, (k == 0 ? 1.4 : 0.35) * std::pow(0.94, k)});
      }
      for (int k = 0; k < 6; ++k) {
        double x, y;
        rocketAt(f - rng.Range(1, 4), x, y);
        // Braces fix the order of these three draws from left to right; arguments in a plain
        // function call would have no fixed order.
        dots.push_back({x + rng.Range(-2, 2), y + rng.Range(0, 6), rng.Range(0.2, 0.5)});
      }
    } else {
      const double t = f - kClimb;
      // The flash lasts two frames, with weights 6.0 and 3.5. No other dot exceeds 1.4, so the
      // tests for a weight above 2 further down pick out the flash alone.
      if (t < 2) dots.push_back({static_cast<double>(burst.centreX), static_cast<double>(burst.centreY), 6.0 - 2.5 * t});
      for (const Spark& s : sparks) {
        // fade stretches the life: at 0.8 a spark is gone after 20.8 ticks, while at 1.25 it still
        // has 0.23 left on the last frame, t = 25.
        const double life = std::clamp(1 - t / (kSpread * s.fade), 0.0, 1.0);
        if (life <= 0) continue;
        // Late sparks glitter: some blink out on each frame.
        if (t > kSpread * 0.55 && rng.Unit() < 0.35) continue;
        // A streak behind each spark: where it was over the last tick and a half.
        for (int k = 0; k < 8; ++k) {
          double x, y;
          // Holding the time at 0 keeps the first frames' streaks from reaching back before the
          // burst.
          sparkAt(s, std::max(0.0, t - k * 0.2), x, y);
          dots.push_back({x, y, std::pow(life, 1.3) * (k == 0 ? 1.2 : 0.5 * std::pow(0.82, k))});
        }
      }
    }

    // Light gathers in a buffer over the frame's own box, then each pixel takes the palette
    // level of its brightness; dim light stays transparent.
    int bx0 = kAreaW, by0 = kAreaH, bx1 = -1, by1 = -1;
    for (const Dot& d : dots) {
      // The reach of a dot's light, about three sigma. It must match the radius in the drawing
      // loop below, or light would be cut off at the box's edge.
      const int r = d.w > 2 ? 12 : 2;
      bx0 = std::min(bx0, static_cast<int>(d.x) - r), by0 = std::min(by0, static_cast<int>(d.y) - r);
      bx1 = std::max(bx1, static_cast<int>(d.x) + r), by1 = std::max(by1, static_cast<int>(d.y) + r);
    }
    bx0 = std::max(bx0, 0), by0 = std::max(by0, 0);
    bx1 = std::min(bx1, kAreaW - 1), by1 = std::min(by1, kAreaH - 1);
    // Nothing falls inside the area, as on frame 0, where all dots lie at y 574 or lower and the
    // last row is 563. A single unlit pixel stands in, so the animation keeps its count of frames.
    if (bx1 < bx0 || by1 < by0) bx0 = bx1 = by0 = by1 = 0;
    const int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
    std::vector<float> light(static_cast<size_t>(w) * h, 0.0f);
    for (const Dot& d : dots) {
      const double sigma = d.w > 2 ? 4.0 : 0.75;
      const int r = d.w > 2 ? 12 : 2;
      for (int y = static_cast<int>(d.y) - r; y <= static_cast<int>(d.y) + r; ++y)
        for (int x = static_cast<int>(d.x) - r; x <= static_cast<int>(d.x) + r; ++x) {
          if (x < bx0 || x > bx1 || y < by0 || y > by1) continue;
          // Measured from the pixel's centre, so dots between pixels move smoothly from frame to
          // frame.
          const double dx = x + 0.5 - d.x, dy = y + 0.5 - d.y;
          light[static_cast<size_t>(y - by0) * w + (x - bx0)] +=
              static_cast<float>(d.w * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
        }
    }
    imaging::IndexedImage image;
    image.width = w;
    image.height = h;
    image.palette[0] = 0;
    for (int i = 1; i < 256; ++i) {
      const double s = i / 255.0;
      double r, g, b;
      // The ramp goes from 30% of the burst's colour to all of it at 0.55, then up to 85% of the
      // way to white. Both halves give the plain colour where they meet, so there is no step.
      if (s < 0.55) {
        const double k = 0.3 + 0.7 * s / 0.55;
        r = burst.r * k, g = burst.g * k, b = burst.b * k;
      } else {
        const double k = (s - 0.55) / 0.45 * 0.85;
        r = burst.r + (1 - burst.r) * k, g = burst.g + (1 - burst.g) * k, b = burst.b + (1 - burst.b) * k;
      }
      image.palette[static_cast<size_t>(i)] = imaging::StoredColour(static_cast<int>(r * 255 + 0.5),
                                                                    static_cast<int>(g * 255 + 0.5),
                                                                    static_cast<int>(b * 255 + 0.5));
    }
    image.pixels.resize(light.size());
    for (size_t i = 0; i < light.size(); ++i) {
      // Squeezes any sum of light into 0 to 1, so crowded sparks whiten without overflowing. The
      // head of a fresh spark, 1.2 at its centre, gives 0.885 and level 226.
      const double s = 1 - std::exp(-1.8 * light[i]);
      // Light below about 0.04 becomes index 0, which is transparent. The lowest level drawn is
      // therefore 18, as 0.07 * 255 + 0.5 = 18.35.
      image.pixels[i] = s < 0.07 ? 0 : static_cast<uint8_t>(std::clamp(static_cast<int>(s * 255 + 0.5), 1, 255));
    }
    frames.push_back(Placed{{0, 0, bx0, by0, w, h}, std::move(image)});
  }
  return frames;
}

}  // namespace fest
