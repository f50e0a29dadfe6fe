// The theme: green felt under a walnut frame, parchment dialogs, red lacquer buttons with gold.
#include "draw.h"

#include <algorithm>
#include <array>
#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include "platform/platform.h"

namespace content {

const Colour kInk{0.20, 0.12, 0.07};
const Colour kCream{0.97, 0.93, 0.83};
const Colour kGold{0.87, 0.70, 0.33};
const Colour kDarkGold{0.55, 0.40, 0.16};
const Colour kListTan{0.80, 0.72, 0.55};
const Colour kFieldTan{0.86, 0.79, 0.64};

// The translation moves the canvas's screen corner onto pixel 0,0 of the surface. With an area at
// 100,50, drawing at screen point 110,60 lands on pixel 10,10.
Canvas::Canvas(Rect area) : area_(area) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.w, area.h);
  cr_ = cairo_create(surface_);
  cairo_translate(cr_, -area.x, -area.y);
}

// The canvas owns both cairo objects, so the pointer from cr() must not be used after this.
Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Cairo stores each pixel as one native 32-bit word with the colours already multiplied by alpha;
// this divides them back out. A half-transparent full red is stored as alpha 128, red 128, and
// comes out as 128 * 255 / 128 = 255.
RgbaImage Canvas::Image() const {
  // Pending drawing has to reach memory before the pixels are read directly.
  cairo_surface_flush(surface_);
  RgbaImage out(area_.w, area_.h);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < area_.h; ++y)
    for (int x = 0; x < area_.w; ++x) {
      uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      int a = p >> 24;
      uint8_t* o = out.At(x, y);
      // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) continue;
      o[0] = static_cast<uint8_t>(std::min(255, static_cast<int>(((p >> 16) & 255) * 255 / a)));
      o[1] = static_cast<uint8_t>(std::min(255, static_cast<int>(((p >> 8) & 255) * 255 / a)));
      o[2] = static_cast<uint8_t>(std::min(255, static_cast<int>((p & 255) * 255 / a)));
      o[3] = static_cast<uint8_t>(a);
    }
  return out;
}

namespace {

// Unsigned arithmetic wraps, so a given position and salt give the same value on every run.
// Different salts give unrelated patterns at the same pixel.
uint32_t Hash(int x, int y, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Takes the low 16 bits to a value from -0.5 to 0.5, so grain averages out to about no change in
// brightness.
double Grain(int x, int y, uint32_t salt) { return (Hash(x, y, salt) & 0xFFFF) / 65535.0 - 0.5; }

uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

// Noise varies far more slowly along the grain than across it, which stretches the figure into
// long fibres. Rings repeat about every 6 pixels across (1 / 0.16), bent by the wobble. Cubing the
// wave narrows its peaks; a higher result means darker wood in MakeTexture.
double Wood(double along, double across) {
  double wobble = stb_perlin_fbm_noise3(static_cast<float>(along * 0.004), static_cast<float>(across * 0.03), 0.5f, 2.0f, 0.5f, 4);
  double rings = across * 0.16 + wobble * 5.0;
  double v = 0.5 + 0.5 * std::sin(rings * 2 * 3.14159265);
  v = std::pow(v, 3.0);
  double streak = stb_perlin_noise3(static_cast<float>(along * 0.02), static_cast<float>(across * 0.9), 2.5f, 0, 0, 0);
  return std::clamp(0.55 * v + 0.25 * (streak + 0.5), 0.0, 1.0);
}

cairo_surface_t* MakeTexture(Texture t) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenWidth, kScreenHeight);
  uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      double r = 0, g = 0, b = 0;
      switch (t) {
        case Texture::Felt: {
          double cloud = stb_perlin_fbm_noise3(x / 90.0f, y / 90.0f, 0.3f, 2.0f, 0.5f, 4);
          // The integer division x / 2 gives two neighbouring pixels in a row the same grain,
          // which reads as short horizontal fibres.
          double fibre = Grain(x, y, 1) * 0.9 + Grain(x / 2, y, 2) * 0.5;
          double dx = (x - 416) / 420.0, dy = (y - 310) / 330.0;
          // Brightness falls with the squared distance from 416,310: 1.0 there, and about 0.48 at
          // the top left corner.
          double vignette = 1.0 - 0.28 * (dx * dx + dy * dy);
          double k = vignette * (0.92 + 0.10 * cloud + 0.07 * fibre);
          r = 0.10 * k, g = 0.34 * k, b = 0.22 * k;
          break;
        }
        case Texture::WoodAcross:
        case Texture::WoodDown: {
          double along = t == Texture::WoodAcross ? x : y, across = t == Texture::WoodAcross ? y : x;
          double w = Wood(along, across) + 0.05 * Grain(x, y, 3);
          r = 0.47 - 0.20 * w, g = 0.28 - 0.13 * w, b = 0.15 - 0.08 * w;
          break;
        }
        case Texture::Parchment: {
          double cloud = stb_perlin_fbm_noise3(x / 60.0f, y / 60.0f, 1.7f, 2.0f, 0.5f, 4);
          double k = 1.0 + 0.035 * cloud + 0.018 * Grain(x, y, 4);
          r = 0.95 * k, g = 0.90 * k, b = 0.78 * k;
          break;
        }
        case Texture::Lacquer: {
          double k = 1.0 + 0.05 * stb_perlin_noise3(x / 20.0f, y / 20.0f, 3.1f, 0, 0, 0);
          r = 0.55 * k, g = 0.13 * k, b = 0.11 * k;
          break;
        }
      }
      // Byte clamps each channel, so a factor above 1 cannot spill into the next channel's bits.
      // With alpha at 255, premultiplied and straight colours are the same.
      uint32_t p = 0xFF000000u | static_cast<uint32_t>(Byte(r)) << 16 | static_cast<uint32_t>(Byte(g)) << 8 | Byte(b);
      *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = p;
    }
  // Cairo must be told that the pixels changed behind its back before the surface serves as a
  // source.
  cairo_surface_mark_dirty(s);
  return s;
}

void SelectFace(cairo_t* cr, Face face, double size) {
  cairo_select_font_face(cr, face == Face::Serif ? "Liberation Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

}  // namespace

// Each texture is painted on first use and kept for the rest of the run; callers must not destroy
// it. The array has one slot for each Texture value, so a new value needs a larger array.
cairo_surface_t* TextureSurface(Texture t) {
  static std::array<cairo_surface_t*, 5> made{};
  auto& s = made[static_cast<size_t>(t)];
  if (!s) s = MakeTexture(t);
  return s;
}

// The texture is anchored at the screen's origin, not at the shape, so shapes side by side show
// one continuous grain. The current path is used up by the fill.
void FillWithTexture(cairo_t* cr, Texture t) {
  cairo_set_source_surface(cr, TextureSurface(t), 0, 0);
  cairo_fill(cr);
}

// Cairo joins the four corner arcs with straight edges. The new sub-path keeps a line from being
// drawn from an earlier current point, and r should not exceed half the shorter side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SetColour(cairo_t* cr, Colour c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

double DrawLabel(cairo_t* cr, double x, double y, const std::string& text, double size, Face face, Colour colour,
                 Align align) {
  SelectFace(cr, face, size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  double left = align == Align::Left ? x : align == Align::Centre ? x - te.x_advance / 2 : x - te.x_advance;
  // Cairo places text by its baseline, hence the added ascent; rounding keeps the origin on whole
  // pixels.
  cairo_move_to(cr, std::round(left), std::round(y + fe.ascent));
  SetColour(cr, colour);
  cairo_show_text(cr, text.c_str());
  // Showing text leaves a current point behind it, which would otherwise leak into the caller's
  // next path.
  cairo_new_path(cr);
  return te.x_advance;
}

void DrawEngraved(cairo_t* cr, double x, double y, const std::string& text, double size, Face face, Colour colour,
                  Align align) {
  DrawLabel(cr, x + 1, y + 1, text, size, face, Colour{0.12, 0.06, 0.03}, align);
  DrawLabel(cr, x, y, text, size, face, colour, align);
}

void DrawPanel(cairo_t* cr, Rect r, const std::string& title) {
  // A hard shadow below right keeps the panel apart from a busy puzzle.
  RoundedRect(cr, r.x + 4, r.y + 4, r.w - 4, r.h - 4, 12);
  SetColour(cr, Colour{0.06, 0.04, 0.02});
  cairo_fill(cr);
  RoundedRect(cr, r.x, r.y, r.w - 4, r.h - 4, 12);
  FillWithTexture(cr, Texture::WoodAcross);
  // The half-pixel offset centres the one-pixel line on a pixel row, so it stays sharp instead of
  // smearing over two.
  RoundedRect(cr, r.x + 0.5, r.y + 0.5, r.w - 5, r.h - 5, 12);
  SetColour(cr, Colour{0.16, 0.09, 0.04});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const int inset = 10;
  double ix = r.x + inset, iy = r.y + inset, iw = r.w - 4 - 2 * inset, ih = r.h - 4 - 2 * inset;
  // Two rims come from filling ever smaller rectangles over each other: dark gold shows one pixel
  // wide, then gold, then parchment.
  cairo_rectangle(cr, ix - 2, iy - 2, iw + 4, ih + 4);
  SetColour(cr, kDarkGold);
  cairo_fill(cr);
  cairo_rectangle(cr, ix - 1, iy - 1, iw + 2, ih + 2);
  SetColour(cr, kGold);
  cairo_fill(cr);
  cairo_rectangle(cr, ix, iy, iw, ih);
  FillWithTexture(cr, Texture::Parchment);
  if (!title.empty()) {
    double cx = r.x + (r.w - 4) / 2.0;
    DrawLabel(cr, cx, iy + 4, title, 22, Face::Serif, kInk, Align::Centre);
    // A thin gold rule under the title.
    cairo_rectangle(cr, cx - 90, iy + 32, 180, 1);
    SetColour(cr, kDarkGold);
    cairo_fill(cr);
  }
}

void DrawButton(cairo_t* cr, Rect r, const std::string& label, bool hi, double fontSize) {
  double x = r.x, y = r.y, w = r.w, h = r.h;
  RoundedRect(cr, x, y, w, h, 7);
  SetColour(cr, Colour{0.14, 0.05, 0.03});
  cairo_fill(cr);
  RoundedRect(cr, x + 1, y + 1, w - 2, h - 2, 6);
  SetColour(cr, hi ? Colour{1.0, 0.93, 0.66} : kGold);
  cairo_fill(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y + 3, 0, y + h - 3);
  if (hi) {
    cairo_pattern_add_color_stop_rgb(body, 0, 0.99, 0.86, 0.47);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.82, 0.58, 0.20);
  } else {
    cairo_pattern_add_color_stop_rgb(body, 0, 0.62, 0.18, 0.14);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.38, 0.09, 0.07);
  }
  RoundedRect(cr, x + 3, y + 3, w - 6, h - 6, 4);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // A soft sheen on the upper half.
  RoundedRect(cr, x + 4, y + 4, w - 8, (h - 8) / 2.0, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, hi ? 0.18 : 0.08);
  cairo_fill(cr);
  // The font must be set before its extents are read, because DrawLabel selects it only later.
  SelectFace(cr, Face::Sans, fontSize);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  double top = y + (h - (fe.ascent + fe.descent)) / 2.0;
  if (hi)
    DrawLabel(cr, x + w / 2.0, top, label, fontSize, Face::Sans, Colour{0.30, 0.12, 0.04}, Align::Centre);
  else
    DrawEngraved(cr, x + w / 2.0, top, label, fontSize, Face::Sans, kCream, Align::Centre);
}

// Each fill leaves part of the one before it visible: a dark line at the top and left, a light one
// at the bottom and right.
void DrawSunken(cairo_t* cr, Rect r, Colour fill) {
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  SetColour(cr, Colour{0.35, 0.25, 0.14});
  cairo_fill(cr);
  cairo_rectangle(cr, r.x + 1, r.y + 1, r.w - 1, r.h - 1);
  SetColour(cr, Colour{1.0, 0.97, 0.88});
  cairo_fill(cr);
  cairo_rectangle(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2);
  SetColour(cr, fill);
  cairo_fill(cr);
}

// The frame grows outward from the given rectangle, which is itself filled dark and keeps its full
// size for the picture.
void DrawPictureFrame(cairo_t* cr, Rect in, int border) {
  cairo_rectangle(cr, in.x - border, in.y - border, in.w + 2 * border, in.h + 2 * border);
  FillWithTexture(cr, Texture::WoodAcross);
  cairo_rectangle(cr, in.x - border + 0.5, in.y - border + 0.5, in.w + 2 * border - 1, in.h + 2 * border - 1);
  SetColour(cr, Colour{0.16, 0.09, 0.04});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, in.x - 1, in.y - 1, in.w + 2, in.h + 2);
  SetColour(cr, Colour{0.08, 0.05, 0.02});
  cairo_fill(cr);
  cairo_rectangle(cr, in.x, in.y, in.w, in.h);
  SetColour(cr, Colour{0.18, 0.16, 0.14});
  cairo_fill(cr);
}

}  // namespace content
