// The drawing kit of the interface art: a cairo canvas laid out in screen coordinates, the
// theme's textures (felt, wood, parchment) and its shapes (panels, buttons, text).
#pragma once

#include <cairo.h>

#include <string>

#include "photos/indexed_image.h"

namespace content {

using imaging::RgbaImage;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Colour {
  double r, g, b;
};

// A transparent canvas covering `area` of the screen; draw with screen coordinates.
class Canvas {
 public:
  explicit Canvas(Rect area);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  const Rect& area() const { return area_; }
  // The drawing as straight RGBA.
  RgbaImage Image() const;

 private:
  Rect area_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Full-screen textures (800 x 600), made once and painted through paths.
enum class Texture { Felt, WoodAcross, WoodDown, Parchment, Lacquer };
cairo_surface_t* TextureSurface(Texture t);
void FillWithTexture(cairo_t* cr, Texture t);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);

enum class Align { Left, Centre, Right };
enum class Face { Sans, Serif };
// Text whose cell top is at y; returns the text's advance width.
double DrawLabel(cairo_t* cr, double x, double y, const std::string& text, double size, Face face, Colour colour,
                 Align align = Align::Left);
// The text with a one-pixel dark edge below right, as engraved.
void DrawEngraved(cairo_t* cr, double x, double y, const std::string& text, double size, Face face, Colour colour,
                  Align align);

// A dialog panel: wooden frame, parchment inside, a title on the frame's top bar.
void DrawPanel(cairo_t* cr, Rect r, const std::string& title);
// A push button: lacquered red with a gold rim and cream label; highlighted it glows gold.
void DrawButton(cairo_t* cr, Rect r, const std::string& label, bool highlighted, double fontSize = 16);
// A sunken field (list boxes, number boxes, the name strip).
void DrawSunken(cairo_t* cr, Rect r, Colour fill);
// A recessed dark frame of `border` pixels around the area r.
void DrawPictureFrame(cairo_t* cr, Rect inner, int border);

// Theme colours.
extern const Colour kInk, kCream, kGold, kDarkGold, kListTan, kFieldTan;

}  // namespace content
