// Puzzle pictures painted by code. Each has detail everywhere, so that every piece can be placed
// by what it shows.
#include "pictures.h"

#include <cairo.h>
#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

namespace content {

namespace {

using imaging::RgbaImage;
// Every picture is laid out on the classic 752 x 564 picture; a frame renders that layout at its
// own size, `scale` output pixels to a layout pixel.
constexpr int W = 752, H = 564;
// The size and scale belong together: width should be W * scale and height H * scale, or the
// layout is cropped or runs past its edge.
struct Frame {
  int width = W;
  int height = H;
  double scale = 1;
};
constexpr double kPi = 3.14159265358979323846;

// Channels nominally run from 0 to 1. Sums and scalings may leave that range, since the value is
// clamped only when it becomes a pixel.
struct C3 {
  double r, g, b;
};
// Linear blend, a at t = 0 and b at t = 1. It does not clamp t, so callers limit it where it could
// overshoot.
C3 Mix(C3 a, C3 b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
C3 Scale(C3 a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// A colour ramp through evenly spaced stops, t in 0..1.
C3 Ramp(const std::vector<C3>& stops, double t) {
  // Needs at least two stops. With seven stops, t = 0.25 becomes 1.5, halfway between stops 1 and
  // 2.
  t = std::clamp(t, 0.0, 1.0) * (stops.size() - 1);
  // At t = 1 the plain index would be the last stop and the blend would read one past it. The
  // limit picks the last pair with a fraction of 1 instead, which gives exactly the last stop.
  size_t i = std::min(stops.size() - 2, static_cast<size_t>(t));
  return Mix(stops[i], stops[i + 1], t - i);
}

// A small linear congruential generator whose state wraps at 32 bits. Each painter seeds its own,
// so pictures do not affect one another, but within a painter an added, removed or reordered draw
// changes everything drawn after it.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s(seed) {}
  double Next() {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, so only the upper 24 are used. Dividing by
    // 2 to the 24th gives 0 up to just below 1.
    return (s >> 8) / 16777216.0;
  }
  // The upper end is not reached, so a whole number from 0 to 5 is drawn as Range(0, 5.99) cut to
  // an int.
  double Range(double a, double b) { return a + (b - a) * Next(); }

 private:
  uint32_t s;
};

// Each octave doubles the frequency and halves the strength. The result swings around zero, so
// callers add an offset, and they pass different z values to get patterns that do not resemble
// each other.
float Fbm(double x, double y, double z, int octaves = 5) {
  return stb_perlin_fbm_noise3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 2.0f, 0.5f, octaves);
}

// Clamps and rounds to the nearest byte, so colours that overshoot saturate instead of wrapping
// round. The pixel is always opaque.
void Put(RgbaImage& img, int x, int y, C3 c) {
  uint8_t* p = img.At(x, y);
  p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
  p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
  p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
  p[3] = 255;
}

// Samples f at the centre of every output pixel, in layout coordinates.
RgbaImage PerPixel(const Frame& fr, const std::function<C3(double, double)>& f) {
  // At scale 2 the first pixel samples layout position 0.25 and the second 0.75, so a larger frame
  // shows the same picture in finer detail.
  RgbaImage img(fr.width, fr.height);
  for (int y = 0; y < fr.height; ++y)
    for (int x = 0; x < fr.width; ++x) Put(img, x, y, f((x + 0.5) / fr.scale, (y + 0.5) / fr.scale));
  return img;
}

// A cairo drawing as an image.
RgbaImage Vector(const Frame& fr, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fr.width, fr.height);
  cairo_t* cr = cairo_create(s);
  // With this scaling the drawing code works in layout units at every output size, and line widths
  // grow along with the shapes.
  if (fr.scale != 1) cairo_scale(cr, fr.scale, fr.scale);
  draw(cr);
  cairo_destroy(cr);
  // Drawing has to be finished in memory before the pixel words are read below.
  cairo_surface_flush(s);
  RgbaImage img(fr.width, fr.height);
  const uint8_t* d = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < fr.height; ++y)
    for (int x = 0; x < fr.width; ++x) {
      uint32_t p = *reinterpret_cast<const uint32_t*>(d + y * stride + x * 4);
      uint8_t* o = img.At(x, y);
      // The top byte of this surface format carries no alpha, so opacity is written here and not
      // copied.
      o[0] = (p >> 16) & 255, o[1] = (p >> 8) & 255, o[2] = p & 255, o[3] = 255;
    }
  cairo_surface_destroy(s);
  return img;
}

void Rgb(cairo_t* cr, C3 c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Fractals ------------------------------------------------------------------------------------

RgbaImage Mandelbrot(const Frame& fr) {
  const std::vector<C3> ramp{{0.02, 0.02, 0.10}, {0.10, 0.20, 0.55}, {0.15, 0.65, 0.85}, {0.95, 0.95, 0.75},
                             {0.98, 0.65, 0.15}, {0.70, 0.15, 0.10}, {0.15, 0.02, 0.12}};
  // The centre of the view and the width it covers in the complex plane.
  const double cx = -0.7453, cy = 0.1127, span = 0.0125;
  return PerPixel(fr, [&](double x, double y) {
    // Both axes are divided by W, so the plane is not stretched: the width covers 0.0125 and the
    // height 0.0125 * 564 / 752 = 0.009375.
    std::complex<double> c(cx + (x - W / 2.0) * span / W, cy + (y - H / 2.0) * span / W), z = 0;
    int i = 0;
    const int kMax = 400;
    // Stops at a magnitude of 16, well past the 2 at which escape is certain, because the
    // smoothing below gets more accurate the larger z is.
    for (; i < kMax && std::norm(z) < 256; ++i) z = z * z + c;
    // Points that never escaped within the limit count as inside the set and get one flat colour;
    // the smoothing formula is meant for escaped points only.
    if (i == kMax) return C3{0.02, 0.01, 0.05};
    // Turns the whole step count into a continuous one, so no bands show. Leaving at step 10 with
    // a squared magnitude of 256 gives 11 - 2 = 9; one step later, at 65536, it gives 12 - 3 = 9
    // again.
    double smooth = i + 1 - std::log2(std::log2(std::norm(z)) / 2);
    // The root slows the colour change where counts are high, and the remainder repeats the ramp.
    // A count of 100 gives 2.2, hence position 0.2.
    return Ramp(ramp, std::fmod(std::sqrt(smooth) * 0.22, 1.0));
  });
}

RgbaImage Julia(const Frame& fr) {
  const std::vector<C3> ramp{{0.05, 0.02, 0.12}, {0.45, 0.05, 0.35}, {0.95, 0.35, 0.25}, {1.0, 0.85, 0.45},
                             {0.55, 0.85, 0.75}, {0.10, 0.35, 0.45}, {0.05, 0.02, 0.12}};
  // Here the constant is fixed and the pixel supplies the starting value, the reverse of
  // Mandelbrot.
  const std::complex<double> c(-0.7269, 0.1889);
  auto sample = [&](double x, double y) {
    std::complex<double> z((x - W / 2.0) * 1.9 / W, (y - H / 2.0) * 1.9 / W);
    int i = 0;
    const int kMax = 300;
    for (; i < kMax && std::norm(z) < 256; ++i) z = z * z + c;
    if (i == kMax) return C3{0.98, 0.95, 0.85};
    double smooth = i + 1 - std::log2(std::log2(std::norm(z)) / 2);
    // The ramp begins and ends with the same colour, so no seam shows where the remainder jumps
    // from 1 back to 0.
    return Ramp(ramp, std::fmod(std::log(smooth + 1) * 0.45, 1.0));
  };
  // Four samples an output pixel: the set's edge is finer than a pixel.
  const double q = 0.25 / fr.scale;
  return PerPixel(fr, [&](double x, double y) {
    // The offsets of a quarter of an output pixel put the samples at the centres of the pixel's
    // four quadrants, and their plain average is the pixel.
    C3 a = sample(x - q, y - q), b = sample(x + q, y - q), c2 = sample(x - q, y + q), d = sample(x + q, y + q);
    return C3{(a.r + b.r + c2.r + d.r) / 4, (a.g + b.g + c2.g + d.g) / 4, (a.b + b.b + c2.b + d.b) / 4};
  });
}

// Landscapes ----------------------------------------------------------------------------------

RgbaImage MountainLake(const Frame& fr) {
  // The water line in layout units: above it the scene is painted directly, below it as a
  // reflection.
  const double horizon = 330;
  // The ridges depend on x alone: one height per output column and layer.
  const int cols = fr.width;
  // One flat table, layer after layer, so a column's height is at layer * cols + column. It saves
  // computing six octaves of noise for each pixel and layer.
  std::vector<double> ridges(4 * cols);
  for (int layer = 0; layer < 4; ++layer)
    for (int x = 0; x < cols; ++x) {
      const double base[4] = {170, 215, 255, 300}, amp[4] = {110, 80, 55, 30};
      // A smaller y is higher up. Without noise the far layer 0 crests at 170 - 55 = 115 and the
      // near layer 3 at 300 - 15 = 285. Dividing by 260 down to 140 gives the nearer ridges
      // shorter waves, and dividing by the scale first keeps the shape the same at every size.
      ridges[layer * cols + x] =
          base[layer] - amp[layer] * (0.5 + Fbm((x + 0.5) / fr.scale / (260.0 - layer * 40), layer * 7.3, 1.1, 6));
    }
  // Finds the table column for a layout x. The clamp keeps positions at the edges, including those
  // shifted by the ripples, inside the layer's row.
  auto ridge = [&](int layer, double x) {
    return ridges[layer * cols + std::clamp(static_cast<int>(x * fr.scale), 0, cols - 1)];
  };
  const std::vector<C3> sky{{0.18, 0.25, 0.55}, {0.55, 0.50, 0.75}, {0.98, 0.70, 0.55}, {1.0, 0.88, 0.62}};
  const C3 layers[4] = {{0.42, 0.40, 0.62}, {0.30, 0.32, 0.50}, {0.18, 0.28, 0.32}, {0.08, 0.18, 0.14}};
  auto scene = [&](double x, double y) -> C3 {
    // Goes from the nearest layer to the farthest, and the first ridge that reaches this height
    // wins, so near ridges hide far ones without any overpainting.
    for (int l = 3; l >= 0; --l) {
      double top = ridge(l, x);
      if (y >= top) {
        double shade = 0.85 + 0.25 * Fbm(x / 30.0, y / 30.0, l + 3.0, 3);
        C3 c = Scale(layers[l], shade);
        // Snow lies on the farthest range only and fades out over 22 units below the crest: 11
        // units down its share is 0.5 * 0.8 = 0.4.
        if (l == 0 && y < top + 22) c = Mix(c, C3{0.95, 0.95, 1.0}, std::clamp(1 - (y - top) / 22, 0.0, 1.0) * 0.8);
        // Distance washes the colour out, from 0.36 for layer 0 down to none for layer 3.
        double haze = (3 - l) * 0.12;
        return Mix(c, C3{0.95, 0.75, 0.65}, haze);
      }
    }
    double t = y / horizon;
    C3 c = Ramp(sky, t);
    double sun = std::hypot(x - 520, y - 250);
    if (sun < 34) return C3{1.0, 0.96, 0.80};
    // The glow decays with distance from the sun's centre and is still about 0.43 at the edge of
    // the disc.
    c = Mix(c, C3{1.0, 0.90, 0.65}, std::exp(-sun / 70) * 0.7);
    double cloud = Fbm(x / 140.0, y / 35.0, 9.0, 5);
    // The cloud noise is stretched four times wider than tall. The blend starts from zero at the
    // threshold, so clouds have soft edges.
    if (cloud > 0.12 && y < 220) c = Mix(c, C3{1.0, 0.80, 0.75}, std::min(1.0, (cloud - 0.12) * 3));
    return c;
  };
  return PerPixel(fr, [&](double x, double y) -> C3 {
    if (y < horizon) return scene(x, y);
    double depth = (y - horizon) / (H - horizon);
    // Ripples shift the reflection sideways, not at all at the horizon and by up to 6 units at the
    // bottom edge.
    double wobble = 6 * depth * std::sin(y * 0.9 + 3 * Fbm(x / 50.0, y / 8.0, 4.0, 3));
    // Mirrors the row about the horizon: y = 400 shows the scene at 330 - 70 - 1 = 259.
    double my = horizon - (y - horizon) * 1.0 - 1;
    C3 c = scene(std::clamp(x + wobble, 0.0, W - 1.0), std::max(0.0, my));
    // The reflection takes on more of the water's own colour towards the viewer, from 0.25 up to
    // 0.60.
    c = Mix(c, C3{0.10, 0.22, 0.30}, 0.25 + 0.35 * depth);
    double glint = Fbm(x / 18.0, y / 3.0, 5.0, 2);
    if (glint > 0.5) c = Mix(c, C3{1, 0.95, 0.85}, 0.3);
    // The near shore with reeds.
    double shore = 520 + 18 * Fbm(x / 80.0, 2.0, 6.0, 4);
    // Tested last, so the bank covers the reflection and the glints behind it.
    if (y > shore) {
      double g = 0.7 + 0.4 * Fbm(x / 6.0, y / 40.0, 7.0, 3);
      c = Scale(C3{0.16, 0.26, 0.10}, g);
    }
    return c;
  });
}

RgbaImage Dunes(const Frame& fr) {
  const std::vector<C3> sky{{0.20, 0.45, 0.80}, {0.55, 0.75, 0.92}, {0.95, 0.90, 0.80}};
  return PerPixel(fr, [&](double x, double y) -> C3 {
    // Nearest dune first, as the first crest at or above this point hides everything behind it.
    // Points above all five crests fall through to the sky.
    for (int l = 4; l >= 0; --l) {
      // Each nearer dune sits 72 units lower and has longer waves. The terms in l shift the phase,
      // so the crests do not run parallel.
      double crest = 210 + l * 72 + 45 * std::sin(x / (130.0 + l * 25) + l * 1.7) + 20 * Fbm(x / 160.0, l * 3.1, 2.0, 4);
      if (y >= crest) {
        // Lit on one flank, shaded on the other.
        double slope = std::cos(x / (130.0 + l * 25) + l * 1.7 + 0.9);
        C3 lit{0.96, 0.72, 0.42}, shade{0.62, 0.36, 0.24};
        // The slope follows the crest's own sine with a phase shift, so light and shade stay tied
        // to the dune's shape; the offset and factor bring it to 0..1.
        C3 c = Mix(shade, lit, 0.5 + 0.5 * slope);
        // Measured down from the crest, so the ripples run along the dune's outline, tilted by x
        // and broken up by noise.
        double ripple = std::sin((y - crest) * 0.9 + x * 0.05 + 4 * Fbm(x / 40.0, y / 40.0, l + 0.5, 3));
        c = Scale(c, 0.93 + 0.07 * ripple);
        return Mix(c, C3{0.98, 0.85, 0.75}, (4 - l) * 0.05);
      }
    }
    // The ramp clamps, so any sky seen lower than y = 300 keeps the last colour.
    C3 c = Ramp(sky, y / 300.0);
    double sun = std::hypot(x - 160, y - 110);
    if (sun < 28) return C3{1.0, 0.98, 0.88};
    c = Mix(c, C3{1, 0.95, 0.8}, std::exp(-sun / 60) * 0.6);
    double cloud = Fbm(x / 200.0, y / 40.0, 8.0, 5);
    if (cloud > 0.18) c = Mix(c, C3{1, 1, 1}, std::min(0.8, (cloud - 0.18) * 2.5));
    return c;
  });
}

RgbaImage NightHarbour(const Frame& fr) {
  // The number and order of draws do not depend on the frame, so the small and the large picture
  // get the same stars, houses and lights.
  Rng rng(77);
  return Vector(fr, [&](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 380);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.03, 0.12);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.10, 0.10, 0.30);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.35, 0.18, 0.32);
    cairo_rectangle(cr, 0, 0, W, 380);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    for (int i = 0; i < 260; ++i) {
      double x = rng.Range(0, W), y = rng.Range(0, 300), r = rng.Range(0.4, 1.4);
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      Rgb(cr, {1, 1, 0.9}, rng.Range(0.4, 1.0));
      cairo_fill(cr);
    }
    cairo_arc(cr, 600, 90, 34, 0, 2 * kPi);
    Rgb(cr, {1.0, 0.97, 0.85});
    cairo_fill(cr);
    // A disc in a dark night colour, shifted up and to the right, covers part of the moon and
    // leaves a crescent.
    cairo_arc(cr, 614, 82, 30, 0, 2 * kPi);
    Rgb(cr, {0.05, 0.05, 0.17});
    cairo_fill(cr);
    // Skyline: three rows of buildings, farther ones paler.
    for (int row = 0; row < 3; ++row) {
      double x = -10;
      while (x < W) {
        // Later rows are lower. In the last row the height can fall to -20; that box then lies
        // between 380 and 400, where the water painted afterwards covers it, and it gets no
        // windows.
        double bw = rng.Range(26, 64), bh = rng.Range(60, 200) - row * 40;
        double base = 380;
        C3 wall = Mix(C3{0.05, 0.05, 0.10}, C3{0.20, 0.16, 0.30}, (2 - row) * 0.4);
        cairo_rectangle(cr, x, base - bh, bw, bh);
        Rgb(cr, wall);
        cairo_fill(cr);
        for (double wy = base - bh + 6; wy < base - 8; wy += 11)
          for (double wx = x + 4; wx < x + bw - 6; wx += 9)
            if (rng.Next() < 0.45) {
              cairo_rectangle(cr, wx, wy, 5, 6);
              Rgb(cr, Mix(C3{1.0, 0.85, 0.40}, C3{0.9, 0.95, 1.0}, rng.Next() * 0.5), 0.6 + 0.4 * (2 - row) / 2.0);
              cairo_fill(cr);
            }
        // The step may overlap the next house by 4 or leave a gap of up to 6. With a width of at
        // least 26, x always advances by 22 or more and the row ends.
        x += bw + rng.Range(-4, 6);
      }
    }
    // Water with the lights mirrored in streaks.
    cairo_rectangle(cr, 0, 380, W, H - 380);
    Rgb(cr, {0.03, 0.05, 0.14});
    cairo_fill(cr);
    for (int i = 0; i < 900; ++i) {
      double x = rng.Range(0, W), y = rng.Range(382, H);
      double len = rng.Range(4, 26);
      cairo_rectangle(cr, x, y, len, 1.5);
      C3 c = rng.Next() < 0.7 ? C3{1.0, 0.80, 0.35} : C3{0.55, 0.45, 0.75};
      // Streaks fade towards the viewer: full strength at the water line, about 0.39 of it at the
      // bottom edge.
      Rgb(cr, c, rng.Range(0.15, 0.6) * (1 - (y - 380) / 300));
      cairo_fill(cr);
    }
    // A moored boat with a lamp.
    cairo_move_to(cr, 120, 470);
    cairo_line_to(cr, 300, 470);
    cairo_line_to(cr, 280, 500);
    cairo_line_to(cr, 140, 500);
    cairo_close_path(cr);
    Rgb(cr, {0.45, 0.12, 0.10});
    cairo_fill(cr);
    cairo_rectangle(cr, 208, 360, 4, 110);
    Rgb(cr, {0.25, 0.18, 0.12});
    cairo_fill(cr);
    cairo_move_to(cr, 214, 365);
    cairo_line_to(cr, 290, 462);
    cairo_line_to(cr, 214, 462);
    cairo_close_path(cr);
    Rgb(cr, {0.85, 0.82, 0.70});
    cairo_fill(cr);
    cairo_arc(cr, 150, 462, 5, 0, 2 * kPi);
    Rgb(cr, {1.0, 0.9, 0.5});
    cairo_fill(cr);
  });
}

RgbaImage Balloons(const Frame& fr) {
  Rng rng(5);
  return Vector(fr, [&](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.25, 0.55, 0.90);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.80, 0.92, 0.98);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    for (int i = 0; i < 14; ++i) {
      double cx = rng.Range(-40, W + 40), cy = rng.Range(30, 330), s = rng.Range(0.6, 1.3);
      for (int k = 0; k < 7; ++k) {
        // A cloud is seven overlapping discs, the middle one largest and highest. At s = 1 the
        // outer two lie 66 units to the side, 12 lower, with radius 16 instead of 28.
        cairo_arc(cr, cx + (k - 3) * 22 * s, cy + std::abs(k - 3) * 4 * s, (28 - std::abs(k - 3) * 4) * s, 0, 2 * kPi);
        Rgb(cr, {1, 1, 1}, 0.85);
        cairo_fill(cr);
      }
    }
    // Green hills with hedgerows.
    for (int l = 0; l < 3; ++l) {
      double base = 400 + l * 55;
      cairo_move_to(cr, 0, H);
      // Steps of 8 divide the width of 752 evenly, so the last point falls exactly on the right
      // edge.
      for (int x = 0; x <= W; x += 8) cairo_line_to(cr, x, base - 40 * std::sin(x / (150.0 + 40 * l) + l * 2.0));
      cairo_line_to(cr, W, H);
      cairo_close_path(cr);
      Rgb(cr, Mix(C3{0.45, 0.65, 0.30}, C3{0.20, 0.45, 0.15}, l / 2.0));
      cairo_fill(cr);
      for (int x = 0; x < W; x += 14) {
        // Repeats the crest formula above so that bushes sit 4 to 30 units below the hill's
        // outline; the two must change together. The next hill is painted over them.
        double yy = base - 40 * std::sin(x / (150.0 + 40 * l) + l * 2.0) + rng.Range(4, 30);
        cairo_arc(cr, x + rng.Range(0, 8), yy, rng.Range(3, 7), 0, 2 * kPi);
        Rgb(cr, Mix(C3{0.15, 0.35, 0.10}, C3{0.35, 0.55, 0.20}, rng.Next()));
        cairo_fill(cr);
      }
    }
    const C3 colours[] = {{0.90, 0.20, 0.15}, {0.98, 0.80, 0.10}, {0.15, 0.45, 0.85}, {0.95, 0.50, 0.10},
                          {0.55, 0.20, 0.65}, {0.10, 0.60, 0.45}, {0.95, 0.95, 0.95}};
    struct B {
      double x, y, r;
    } balloons[] = {{150, 180, 70}, {400, 120, 95}, {620, 230, 60}, {290, 300, 40}, {520, 60, 35}, {700, 90, 28}};
    int n = 0;
    for (const B& b : balloons) {
      const int stripes = 8;
      for (int k = 0; k < stripes; ++k) {
        double a0 = -kPi / 2 + (k - stripes / 2.0) * (kPi / stripes) * 0.5;
        (void)a0;
        // The clip to the balloon's circle lasts until the restore. Without the pair, clips would
        // intersect one another and later drawing would be cut off.
        cairo_save(cr);
        cairo_arc(cr, b.x, b.y, b.r, 0, 2 * kPi);
        cairo_clip(cr);
        // Eight vertical strips span the diameter: with radius 70 at x = 150 each is 17.5 wide and
        // the first starts at 80.
        double x0 = b.x - b.r + 2 * b.r * k / stripes, x1 = b.x - b.r + 2 * b.r * (k + 1) / stripes;
        cairo_rectangle(cr, x0, b.y - b.r, x1 - x0, 2 * b.r);
        // The index wraps at the seven colours, so the eighth stripe repeats the first. Adding n
        // starts each balloon on another colour.
        Rgb(cr, colours[(k + n) % 7]);
        cairo_fill(cr);
        cairo_restore(cr);
      }
      // Shading, basket and ropes.
      cairo_pattern_t* shade = cairo_pattern_create_radial(b.x - b.r * 0.4, b.y - b.r * 0.4, b.r * 0.1, b.x, b.y, b.r);
      // The gradient's inner circle lies up and to the left, so the light appears to come from
      // there while the far rim darkens.
      cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.35);
      cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.35);
      cairo_arc(cr, b.x, b.y, b.r, 0, 2 * kPi);
      cairo_set_source(cr, shade);
      cairo_fill(cr);
      cairo_pattern_destroy(shade);
      // Both ropes go into one path and are stroked together. They end at 1.45 radii below the
      // centre, where the basket's top edge is.
      cairo_move_to(cr, b.x - b.r * 0.6, b.y + b.r * 0.8);
      cairo_line_to(cr, b.x - b.r * 0.18, b.y + b.r * 1.45);
      cairo_move_to(cr, b.x + b.r * 0.6, b.y + b.r * 0.8);
      cairo_line_to(cr, b.x + b.r * 0.18, b.y + b.r * 1.45);
      cairo_set_line_width(cr, 1.2);
      Rgb(cr, {0.25, 0.18, 0.10});
      cairo_stroke(cr);
      cairo_rectangle(cr, b.x - b.r * 0.2, b.y + b.r * 1.45, b.r * 0.4, b.r * 0.28);
      Rgb(cr, {0.55, 0.35, 0.15});
      cairo_fill(cr);
      ++n;
    }
  });
}

RgbaImage AutumnForest(const Frame& fr) {
  Rng rng(31);
  return Vector(fr, [&](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.62, 0.78, 0.90);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.98, 0.88, 0.70);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    const C3 leaves[] = {{0.85, 0.35, 0.10}, {0.95, 0.65, 0.15}, {0.70, 0.15, 0.10}, {0.55, 0.55, 0.15},
                         {0.90, 0.50, 0.20}, {0.40, 0.45, 0.15}};
    // Rows are painted from far to near. Each one stands lower, has fewer but larger trees and
    // less fog, from 26 trees at 0.64 to 14 with none.
    for (int row = 0; row < 5; ++row) {
      double ground = 250 + row * 70;
      double fog = (4 - row) * 0.16;
      for (int t = 0; t < 26 - row * 3; ++t) {
        double x = rng.Range(-30, W + 30), s = 0.5 + row * 0.3;
        double trunkH = 70 * s;
        cairo_rectangle(cr, x - 3 * s, ground - trunkH, 6 * s, trunkH + 10);
        Rgb(cr, Mix(C3{0.25, 0.15, 0.08}, C3{0.85, 0.80, 0.75}, fog));
        cairo_fill(cr);
        for (int b = 0; b < 9; ++b) {
          double bx = x + rng.Range(-30, 30) * s, by = ground - trunkH - rng.Range(0, 50) * s;
          cairo_arc(cr, bx, by, rng.Range(14, 26) * s, 0, 2 * kPi);
          // The upper bound of 5.99 keeps the index within the six leaf colours.
          Rgb(cr, Mix(leaves[static_cast<int>(rng.Range(0, 5.99))], C3{0.90, 0.85, 0.80}, fog));
          cairo_fill(cr);
        }
      }
      // Painted after the row's trees, the ground hides the trunks' lowest 10 units, so that they
      // seem to stand in it.
      cairo_rectangle(cr, 0, ground, W, H - ground);
      Rgb(cr, Mix(C3{0.45, 0.30, 0.12}, C3{0.90, 0.85, 0.78}, fog));
      cairo_fill(cr);
    }
    // Fallen leaves in the foreground.
    for (int i = 0; i < 600; ++i) {
      double x = rng.Range(0, W), y = rng.Range(530, H);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, rng.Range(0, kPi));
      cairo_scale(cr, 1, 0.5);
      cairo_arc(cr, 0, 0, rng.Range(3, 6), 0, 2 * kPi);
      // The path survives the restore in its transformed shape, so the fill below still paints the
      // flattened, turned leaf.
      cairo_restore(cr);
      Rgb(cr, leaves[i % 6]);
      cairo_fill(cr);
    }
  });
}

RgbaImage FlowerMeadow(const Frame& fr) {
  Rng rng(11);
  return Vector(fr, [&](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 200);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.35, 0.60, 0.92);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.80, 0.90, 0.98);
    cairo_rectangle(cr, 0, 0, W, 200);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_move_to(cr, 0, 200);
    for (int x = 0; x <= W; x += 8) cairo_line_to(cr, x, 150 + 30 * std::sin(x / 120.0) + 15 * std::sin(x / 37.0));
    cairo_line_to(cr, W, 220);
    cairo_line_to(cr, 0, 220);
    cairo_close_path(cr);
    Rgb(cr, {0.35, 0.50, 0.55});
    cairo_fill(cr);
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, 190, 0, H);
    cairo_pattern_add_color_stop_rgb(grass, 0, 0.50, 0.70, 0.30);
    cairo_pattern_add_color_stop_rgb(grass, 1, 0.15, 0.40, 0.12);
    // Starts at 190, above the foot of the hills at 220, so it covers their straight lower edge.
    cairo_rectangle(cr, 0, 190, W, H - 190);
    cairo_set_source(cr, grass);
    cairo_fill(cr);
    cairo_pattern_destroy(grass);
    const C3 petals[] = {{0.95, 0.20, 0.25}, {0.98, 0.85, 0.15}, {0.95, 0.95, 0.98}, {0.60, 0.30, 0.85},
                         {0.98, 0.55, 0.15}, {0.95, 0.45, 0.70}, {0.30, 0.45, 0.95}};
    // Back to front, flowers grow with nearness.
    for (int i = 0; i < 1500; ++i) {
      // Squaring t crowds the flowers near the horizon and spaces them out in front. Halfway
      // through, y is 291 and the size 5; at the end y passes the bottom edge, so the nearest
      // blooms are cut off by it.
      double t = static_cast<double>(i) / 1500;
      double y = 195 + t * t * (H - 180), x = rng.Range(-10, W + 10);
      double s = 1.5 + 14 * t * t;
      // The stem runs down from the flower's centre and is drawn first, so petals and heart cover
      // its upper end.
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + rng.Range(-3, 3), y + s * 2.5);
      cairo_set_line_width(cr, std::max(0.8, s * 0.15));
      Rgb(cr, {0.12, 0.35, 0.10});
      cairo_stroke(cr);
      C3 c = petals[static_cast<int>(rng.Range(0, 6.99))];
      // The cut to a whole number gives 5, 6 or 7 petals.
      int n = 5 + static_cast<int>(rng.Range(0, 3));
      double spin = rng.Range(0, kPi);
      for (int k = 0; k < n; ++k) {
        double a = spin + k * 2 * kPi / n;
        // The ring of petals is squashed to 0.8 of its height, as if seen at a slant.
        cairo_arc(cr, x + std::cos(a) * s * 0.55, y + std::sin(a) * s * 0.55 * 0.8, s * 0.42, 0, 2 * kPi);
        Rgb(cr, c);
        cairo_fill(cr);
      }
      cairo_arc(cr, x, y, s * 0.28, 0, 2 * kPi);
      Rgb(cr, {0.95, 0.75, 0.20});
      cairo_fill(cr);
    }
  });
}

// Mosaics and patterns ------------------------------------------------------------------------

RgbaImage StainedGlass(const Frame& fr) {
  // The panes are the cells of scattered seed points: each pixel takes the colour of its nearest
  // seed, and lead runs where two seeds are almost equally near.
  Rng rng(2024);
  struct Seed {
    double x, y;
    C3 c;
  };
  const C3 glass[] = {{0.70, 0.08, 0.12}, {0.08, 0.25, 0.65}, {0.95, 0.70, 0.10}, {0.10, 0.50, 0.25},
                      {0.45, 0.12, 0.55}, {0.10, 0.55, 0.65}, {0.90, 0.40, 0.10}, {0.85, 0.85, 0.70}};
  std::vector<Seed> seeds;
  for (int i = 0; i < 170; ++i) {
    double x = rng.Range(0, W), y = rng.Range(0, H);
    // A rose in the middle: its cells take warm colours.
    double d = std::hypot(x - W / 2.0, y - H / 2.0);
    // Within 150 units of the centre the index can only be 0, 3 or 6; farther out it can be any of
    // the eight.
    int k = d < 150 ? static_cast<int>(rng.Range(0, 2.99)) * 3 % 8 : static_cast<int>(rng.Range(0, 7.99));
    seeds.push_back({x, y, glass[k]});
  }
  for (int k = 0; k < 16; ++k) {
    double a = k * 2 * kPi / 16;
    // Two rings of 16 seeds with alternating colours give the middle its regular pattern; the
    // outer ring is turned by 0.2 radians.
    seeds.push_back({W / 2.0 + std::cos(a) * 90, H / 2.0 + std::sin(a) * 90, glass[k % 2 ? 2 : 0]});
    seeds.push_back({W / 2.0 + std::cos(a + 0.2) * 190, H / 2.0 + std::sin(a + 0.2) * 190, glass[k % 2 ? 1 : 4]});
  }
  seeds.push_back({W / 2.0, H / 2.0, glass[2]});
  return PerPixel(fr, [&](double x, double y) -> C3 {
    double q1 = 1e18, q2 = 1e18;
    const Seed* best = nullptr;
    for (const Seed& s : seeds) {
      double q = (x - s.x) * (x - s.x) + (y - s.y) * (y - s.y);
      // The old nearest has to move to second place before it is overwritten. Squared distances
      // are enough for comparing.
      if (q < q1) q2 = q1, q1 = q, best = &s;
      else if (q < q2) q2 = q;
    }
    double d1 = std::sqrt(q1), d2 = std::sqrt(q2);
    // Real distances are needed here: crossing a border straight between two seeds changes the
    // difference by 2 for each unit, so the lead is about 3 units wide there.
    if (d2 - d1 < 3.0) return C3{0.08, 0.07, 0.06};
    double light = 0.75 + 0.35 * Fbm(x / 60.0, y / 60.0, 3.3, 4) + 0.25 * std::exp(-std::hypot(x - 300, y - 150) / 300);
    // Glass is darkened to 0.75 right beside the lead and reaches full brightness once the
    // difference has grown by 10.
    double edge = std::min(1.0, (d2 - d1 - 3.0) / 10.0);
    return Scale(best->c, light * (0.75 + 0.25 * edge));
  });
}

RgbaImage RomanMosaic(const Frame& fr) {
  // Tesserae of 8 pixels laid over a pattern of waves round a sun, with grout between.
  const int tile = 8;
  Rng rng(99);
  // One brightness offset for each tile. The height of 564 is 70 tiles and a half, so without the
  // added row the lowest tiles would read past the end.
  std::vector<double> jitter((W / tile + 1) * (H / tile + 1));
  for (double& j : jitter) j = rng.Range(-0.07, 0.07);
  auto pattern = [](double x, double y) -> C3 {
    double dx = x - W / 2.0, dy = y - H / 2.0, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    if (r < 70) return r < 50 ? C3{0.95, 0.75, 0.20} : C3{0.85, 0.45, 0.10};
    // The angle runs from -pi to pi, which makes 12 to 36 here; the 24 keeps the remainder
    // positive. A period of 2 gives twelve pairs of rays.
    if (r < 120) return std::fmod(a * 12 / kPi + 24, 2) < 1 ? C3{0.80, 0.30, 0.15} : C3{0.95, 0.85, 0.60};
    double wave = std::sin(r / 18.0 + 3 * std::sin(a * 6));
    if (r < 240) return wave > 0 ? C3{0.15, 0.35, 0.55} : C3{0.90, 0.88, 0.80};
    // The border: a meander of dark and light.
    double bx = std::min(x, W - x), by = std::min(y, H - y);
    // Asked after the circle of radius 240, which ends 42 units from the top and bottom edges and
    // so never cuts into this 40-unit border.
    if (bx < 40 || by < 40) return (static_cast<int>(x / 16) + static_cast<int>(y / 16)) % 2 ? C3{0.25, 0.15, 0.10} : C3{0.85, 0.70, 0.50};
    return wave > 0.3 ? C3{0.55, 0.65, 0.35} : C3{0.92, 0.88, 0.78};
  };
  return PerPixel(fr, [&](double x, double y) -> C3 {
    int tx = static_cast<int>(x) / tile, ty = static_cast<int>(y) / tile;
    int lx = static_cast<int>(x) % tile, ly = static_cast<int>(y) % tile;
    // The first row and column of each tile are grout, which leaves a face of 7 by 7 units.
    if (lx == 0 || ly == 0) return C3{0.45, 0.42, 0.38};
    // The pattern is sampled at the tile's centre, not at the pixel, so each tile has a single
    // base colour.
    C3 c = pattern(tx * tile + tile / 2.0, ty * tile + tile / 2.0);
    double j = jitter[ty * (W / tile + 1) + tx];
    // Lighter along the top and left of the face, darker along the bottom and right, as if lit
    // from the upper left.
    double bevel = (lx == 1 || ly == 1) ? 1.08 : (lx == tile - 1 || ly == tile - 1) ? 0.9 : 1.0;
    return Scale(c, (1 + j) * bevel);
  });
}

RgbaImage QuarterCircles(const Frame& fr) {
  // Truchet tiles: two quarter circles a tile, turned at random, bands in two colour families.
  const int tile = 47;
  // A tile of 47 divides the picture evenly into 16 by 12.
  Rng rng(7);
  std::vector<int> turn((W / tile + 1) * (H / tile + 1));
  for (int& t : turn) t = rng.Next() < 0.5;
  const std::vector<C3> warm{{0.55, 0.10, 0.15}, {0.90, 0.45, 0.20}, {0.98, 0.85, 0.55}};
  const std::vector<C3> cool{{0.05, 0.20, 0.35}, {0.20, 0.55, 0.65}, {0.80, 0.92, 0.90}};
  return PerPixel(fr, [&](double x, double y) -> C3 {
    int tx = static_cast<int>(x) / tile, ty = static_cast<int>(y) / tile;
    double lx = x - tx * tile, ly = y - ty * tile;
    // Mirroring the tile moves its arcs from the top left and bottom right corners to the other
    // two.
    if (turn[ty * (W / tile + 1) + tx]) lx = tile - lx;
    // The distance to the nearer of the two arc centres; lines of equal distance are the quarter
    // circles.
    double d = std::min(std::hypot(lx, ly), std::hypot(tile - lx, tile - ly));
    double band = d / tile * 2;
    // Six bands cover a distance of one tile, each 47 / 6 wide. Their limits lie symmetrically
    // along an edge, so they meet those of the neighbour whichever way it is turned.
    double t = std::fmod(band * 3, 1.0);
    bool even = static_cast<int>(band * 3) % 2 == 0;
    double hue = 0.5 + 0.5 * std::sin(x / 140.0 + y / 190.0);
    // Even and odd bands take opposite shares of the two families, so neighbours contrast, except
    // where the slow wave brings both shares near a half.
    C3 c = Mix(Ramp(warm, t), Ramp(cool, t), even ? hue : 1 - hue);
    return Scale(c, 0.85 + 0.15 * std::sin(t * kPi));
  });
}

RgbaImage Marble(const Frame& fr) {
  return PerPixel(fr, [](double x, double y) -> C3 {
    double t = stb_perlin_turbulence_noise3(static_cast<float>(x / 150), static_cast<float>(y / 150), 0.7f, 2.0f, 0.5f, 6);
    // The sine gives slanted stripes, and the turbulence shifts their phase to bend them into
    // veins.
    double v = std::sin((x * 0.012 + y * 0.006 + t * 5.0) * kPi);
    // The small exponent keeps the value near 1 except close to a zero of the sine, so dark veins
    // stay thin: 0.0625 still gives 0.5.
    double vein = std::pow(std::abs(v), 0.25);
    C3 base = Mix(C3{0.10, 0.30, 0.25}, C3{0.85, 0.88, 0.82}, vein);
    // Gold needs the sine to be almost zero: at 0.1 the share has already dropped to about 0.19,
    // so it only lines the middle of a vein.
    double gold = std::pow(1 - std::abs(v), 16);
    base = Mix(base, C3{0.85, 0.65, 0.25}, gold * 0.8);
    return Scale(base, 0.9 + 0.1 * Fbm(x / 20.0, y / 20.0, 5.5, 3));
  });
}

RgbaImage Kaleidoscope(const Frame& fr) {
  const std::vector<C3> ramp{{0.10, 0.05, 0.25}, {0.70, 0.10, 0.45}, {0.98, 0.60, 0.20}, {0.98, 0.95, 0.60},
                             {0.20, 0.70, 0.60}, {0.10, 0.25, 0.60}, {0.10, 0.05, 0.25}};
  return PerPixel(fr, [&](double x, double y) -> C3 {
    double dx = x - W / 2.0, dy = y - H / 2.0, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    const double sector = 2 * kPi / 12;
    // Folds every direction into one 30-degree sector, the added full turn keeping the remainder
    // positive. The next line mirrors the sector's upper half, so 20 degrees reads the same as 10
    // and sectors meet without a seam.
    a = std::fmod(a + 2 * kPi, sector);
    if (a > sector / 2) a = sector - a;
    double px = r * std::cos(a), py = r * std::sin(a);
    // Noise is read at the folded point, which is what repeats it in every sector.
    double n = Fbm(px / 70.0, py / 70.0, 2.2, 5);
    double rings = std::sin(r / 22.0 + n * 6);
    // The added 1 offsets negative noise before the remainder is taken. Equal colours at both ends
    // of the ramp hide the wrap.
    double t = std::fmod(0.5 + 0.5 * rings + n + 1.0, 1.0);
    C3 c = Ramp(ramp, t);
    return Scale(c, 0.75 + 0.25 * std::cos(r / 9.0 + n * 3));
  });
}

RgbaImage Quilt(const Frame& fr) {
  Rng rng(404);
  const C3 fabrics[] = {{0.75, 0.15, 0.15}, {0.95, 0.80, 0.35}, {0.20, 0.35, 0.60}, {0.30, 0.55, 0.30},
                        {0.95, 0.92, 0.85}, {0.55, 0.25, 0.45}, {0.90, 0.55, 0.30}, {0.25, 0.60, 0.65}};
  const int block = 94;
  // Eight by six blocks of 94 fill the picture exactly, which gives the 48 entries here.
  std::vector<int> motif(8 * 6), c1(48), c2(48);
  // The second fabric is the first moved on by 1 to 7 places round the eight, so a block never
  // gets the same fabric twice: 5 moved by 7 is 12, which wraps to 4.
  for (int i = 0; i < 48; ++i) motif[i] = static_cast<int>(rng.Range(0, 4.99)), c1[i] = static_cast<int>(rng.Range(0, 7.99)),
                               c2[i] = (c1[i] + 1 + static_cast<int>(rng.Range(0, 6.99))) % 8;
  return PerPixel(fr, [&](double x, double y) -> C3 {
    int bx = std::min(7, static_cast<int>(x) / block), by = std::min(5, static_cast<int>(y) / block);
    double lx = x - bx * block, ly = y - by * block;
    int i = by * 8 + bx;
    C3 a = fabrics[c1[i]], b = fabrics[c2[i]];
    bool first = true;
    // Position within the block, from -0.5 to 0.5 with zero at its centre.
    double u = lx / block - 0.5, v = ly / block - 0.5;
    switch (motif[i]) {
      // A quarter of the block is 23.5, so this makes four checks by four.
      case 0: first = (static_cast<int>(lx / 23.5) + static_cast<int>(ly / 23.5)) % 2 == 0; break;  // checks
      case 1: first = std::abs(u) + std::abs(v) < 0.32 || std::abs(u) + std::abs(v) > 0.45; break;   // diamond
      case 2: first = std::fmod(lx + ly, 24) < 12; break;                                              // stripes
      case 3: {                                                                                         // star
        double r = std::hypot(u, v), ang = std::atan2(v, u);
        // The limit swings eight times round the circle between 0.08 and 0.36, which draws eight
        // points.
        first = r < 0.22 + 0.14 * std::cos(ang * 8);
        break;
      }
      default: first = (u > 0) == (v > 0); break;  // pinwheel halves
    }
    C3 c = first ? a : b;
    // Dots printed on the fabric, a fine weave, and stitches along each block's seam.
    if (std::fmod(lx, 8) < 2 && std::fmod(ly, 8) < 2) c = Mix(c, C3{1, 1, 1}, 0.25);
    c = Scale(c, 0.92 + 0.08 * std::sin(x * 2.1) * std::sin(y * 2.1));
    // The dark seam is decided before the stitches, which therefore show only between 2 and 6
    // units from the edge, in dashes of 3 units out of every 6.
    if (lx < 2 || ly < 2 || lx > block - 2 || ly > block - 2) return Scale(c, 0.55);
    if ((lx < 6 || ly < 6 || lx > block - 6 || ly > block - 6) && std::fmod(lx + ly, 6) < 3) return C3{0.96, 0.94, 0.86};
    return c;
  });
}

RgbaImage CoralReef(const Frame& fr) {
  Rng rng(808);
  return Vector(fr, [&](cairo_t* cr) {
    cairo_pattern_t* sea = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sea, 0, 0.25, 0.70, 0.85);
    cairo_pattern_add_color_stop_rgb(sea, 1, 0.02, 0.18, 0.35);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, sea);
    cairo_fill(cr);
    cairo_pattern_destroy(sea);
    // Sun rays from above.
    for (int i = 0; i < 9; ++i) {
      double x = rng.Range(0, W);
      cairo_move_to(cr, x - 20, 0);
      cairo_line_to(cr, x + 20, 0);
      // The ray widens from 40 units at the top to 80 at the bottom and leans right. Each is
      // nearly transparent, so crossings look brighter.
      cairo_line_to(cr, x + 140, H);
      cairo_line_to(cr, x + 60, H);
      cairo_close_path(cr);
      Rgb(cr, {1, 1, 1}, 0.06);
      cairo_fill(cr);
    }
    // Sand and corals.
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= W; x += 8) cairo_line_to(cr, x, 470 + 20 * std::sin(x / 90.0));
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    Rgb(cr, {0.85, 0.75, 0.55});
    cairo_fill(cr);
    const C3 coral[] = {{0.95, 0.40, 0.40}, {0.95, 0.65, 0.20}, {0.70, 0.30, 0.70}, {0.95, 0.85, 0.40}, {0.30, 0.75, 0.55}};
    // A std::function held by reference lets the lambda call itself. Each call draws one segment
    // and then two shorter ones until depth runs out; starting at 5 that makes 63 segments, with
    // widths from 9 down to 1.
    std::function<void(double, double, double, double, int, C3)> branch = [&](double x, double y, double a, double len,
                                                                             int depth, C3 c) {
      double x2 = x + std::cos(a) * len, y2 = y + std::sin(a) * len;
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x2, y2);
      cairo_set_line_width(cr, 1 + depth * 1.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      Rgb(cr, c);
      cairo_stroke(cr);
      if (depth > 0) {
        branch(x2, y2, a - rng.Range(0.2, 0.6), len * 0.75, depth - 1, c);
        branch(x2, y2, a + rng.Range(0.2, 0.6), len * 0.75, depth - 1, c);
      }
    };
    for (int i = 0; i < 16; ++i) {
      double x = rng.Range(0, W);
      // The y axis points down, so an angle of -pi / 2 grows the coral upwards, give or take 0.3
      // radians.
      branch(x, 480 + rng.Range(0, 60), -kPi / 2 + rng.Range(-0.3, 0.3), rng.Range(25, 45), 5, coral[i % 5]);
    }
    for (int i = 0; i < 40; ++i) {
      double x = rng.Range(0, W), y = rng.Range(490, H);
      // From pi to 2 pi is the upper half of the circle here, and the fill closes it with a flat
      // base.
      cairo_arc(cr, x, y, rng.Range(8, 20), kPi, 2 * kPi);
      Rgb(cr, coral[(i + 2) % 5]);
      cairo_fill(cr);
    }
    // Fish in little schools.
    const C3 fishColours[] = {{0.98, 0.55, 0.10}, {0.98, 0.90, 0.20}, {0.20, 0.40, 0.95}, {0.95, 0.30, 0.50}};
    for (int school = 0; school < 7; ++school) {
      double sx = rng.Range(40, W - 40), sy = rng.Range(60, 420), dir = rng.Next() < 0.5 ? -1 : 1;
      C3 c = fishColours[school % 4];
      for (int f = 0; f < 6; ++f) {
        double x = sx + rng.Range(-60, 60), y = sy + rng.Range(-35, 35), s = rng.Range(8, 16);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The fish is drawn facing right, tail at negative x; a factor of -1 mirrors it to swim
        // left.
        cairo_scale(cr, dir, 1);
        cairo_move_to(cr, -s * 1.6, -s * 0.6);
        cairo_line_to(cr, -s, 0);
        cairo_line_to(cr, -s * 1.6, s * 0.6);
        cairo_close_path(cr);
        Rgb(cr, c);
        cairo_fill(cr);
        cairo_scale(cr, 1, 0.5);
        cairo_arc(cr, 0, 0, s * 1.1, 0, 2 * kPi);
        // Brings back the unscaled axes while the body's ellipse stays in the path for the fill.
        // The eye that follows is in picture coordinates and so has to apply dir itself.
        cairo_restore(cr);
        Rgb(cr, c);
        cairo_fill(cr);
        cairo_arc(cr, x + dir * s * 0.6, y - s * 0.1, s * 0.13, 0, 2 * kPi);
        Rgb(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
      }
    }
    for (int i = 0; i < 60; ++i) {
      cairo_arc(cr, rng.Range(0, W), rng.Range(0, 460), rng.Range(1.5, 4), 0, 2 * kPi);
      cairo_set_line_width(cr, 1);
      Rgb(cr, {0.9, 0.97, 1.0}, 0.7);
      cairo_stroke(cr);
    }
  });
}

using Painter = RgbaImage (*)(const Frame&);
// The position in this table is the picture's index. The pack builder matches the names from
// PaintPictures with large pictures by that index, so both have to go through this one list.
const std::pair<const char*, Painter> kPictures[] = {
    {"Mountain lake", MountainLake}, {"Mandelbrot", Mandelbrot},       {"Stained glass", StainedGlass},
    {"Night harbour", NightHarbour}, {"Julia", Julia},                 {"Balloons", Balloons},
    {"Roman mosaic", RomanMosaic},   {"Autumn forest", AutumnForest}, {"Quarter circles", QuarterCircles},
    {"Dunes", Dunes},                {"Marble", Marble},               {"Flower meadow", FlowerMeadow},
    {"Kaleidoscope", Kaleidoscope},  {"Quilt", Quilt},                 {"Coral reef", CoralReef}};

}  // namespace

std::vector<GeneratedPicture> PaintPictures() {
  std::vector<GeneratedPicture> out;
  // A default frame paints at layout size, one pixel to a unit.
  for (const auto& [name, paint] : kPictures) out.push_back({name, paint(Frame{})});
  return out;
}

size_t PictureCount() { return std::size(kPictures); }

// The index must be below PictureCount; it is not checked. The pack builder calls this from
// several threads at once, so painters must keep their state local, as the generators and tables
// above do.
GeneratedPicture PaintLargePicture(size_t index) {
  const auto& [name, paint] = kPictures[index];
  // The scale comes from the width alone, so the large height has to keep the 752 to 564
  // proportion for the layout to fill the frame exactly.
  return {name, paint(Frame{kLargeWidth, kLargeHeight, static_cast<double>(kLargeWidth) / W})};
}

}  // namespace content
