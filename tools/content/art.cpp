// The interface art of every screen. Positions are the screens' own: the picture area at
// (40, 28), the list rows and scroll bar of the two list dialogs, the option boxes and number
// fields, the help page and its marker, the Menu button on the frame.
#include "art.h"

#include <cmath>
#include <functional>

#include "platform/platform.h"

namespace content {

namespace {

const Rect kPictureArea{40, 28, 752, 564};

ArtEntry Single(const std::string& name, ArtKind kind, Rect r, const std::function<void(cairo_t*)>& draw) {
  Canvas c(r);
  draw(c.cr());
  ArtEntry e{name, kind, {0, 0, r.x, r.y, r.w, r.h}, {}};
  e.frames.push_back(c.Image());
  return e;
}

ArtEntry TwoFrames(const std::string& name, Rect r, const std::function<void(cairo_t*, bool)>& draw) {
  ArtEntry e{name, ArtKind::Button, {0, 0, r.x, r.y, r.w, r.h}, {}};
  for (bool hi : {false, true}) {
    Canvas c(r);
    draw(c.cr(), hi);
    e.frames.push_back(c.Image());
  }
  return e;
}

ArtEntry Button(const std::string& name, Rect r, const std::string& label, double size = 16) {
  return TwoFrames(name, r, [&](cairo_t* cr, bool hi) { DrawButton(cr, r, label, hi, size); });
}

// The frame around the picture area, as one drawing that each strip shows its part of.
void DrawTableFrame(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, kScreenWidth, 28);
  cairo_rectangle(cr, 0, kScreenHeight - 8, kScreenWidth, 8);
  FillWithTexture(cr, Texture::WoodAcross);
  cairo_rectangle(cr, 0, 28, 40, 564);
  cairo_rectangle(cr, 792, 28, 8, 564);
  FillWithTexture(cr, Texture::WoodDown);
  // Gold fillet and a dark lip where the frame meets the picture.
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 36.5, 24.5, 759, 571);
  SetColour(cr, kDarkGold);
  cairo_stroke(cr);
  cairo_rectangle(cr, 37.5, 25.5, 757, 569);
  SetColour(cr, kGold);
  cairo_stroke(cr);
  cairo_rectangle(cr, 38, 26, 754, 2);
  cairo_rectangle(cr, 38, 26, 2, 566);
  SetColour(cr, Colour{0.07, 0.04, 0.02});
  cairo_fill(cr);
  cairo_rectangle(cr, 38, 592, 756, 2);
  cairo_rectangle(cr, 792, 26, 2, 568);
  SetColour(cr, Colour{0.30, 0.19, 0.10});
  cairo_fill(cr);
  cairo_rectangle(cr, 0.5, 0.5, 799, 599);
  SetColour(cr, Colour{0.10, 0.06, 0.03});
  cairo_stroke(cr);
  // Brass studs down the left side.
  for (int y = 96; y <= 560; y += 58) {
    cairo_arc(cr, 19.5, y, 4.5, 0, 2 * M_PI);
    SetColour(cr, Colour{0.18, 0.10, 0.05});
    cairo_fill(cr);
    cairo_arc(cr, 19, y - 0.5, 3.5, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(18, y - 2, 0.5, 19, y, 4);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.65);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.45, 0.18);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  DrawEngraved(cr, 416, 2, "Tessaro", 21, Face::Serif, kGold, Align::Centre);
}

void DrawFelt(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, kScreenWidth, kScreenHeight);
  FillWithTexture(cr, Texture::Felt);
}

// A round brass knob with three bars: the way to the menu.
void DrawMenuKnob(cairo_t* cr, Rect r, bool hi) {
  double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, R = r.w / 2.0;
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  SetColour(cr, Colour{0.12, 0.06, 0.03});
  cairo_fill(cr);
  cairo_pattern_t* ring = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
  cairo_pattern_add_color_stop_rgb(ring, 0, 1.0, 0.90, 0.58);
  cairo_pattern_add_color_stop_rgb(ring, 1, 0.55, 0.38, 0.14);
  cairo_arc(cr, cx, cy, R - 1.5, 0, 2 * M_PI);
  cairo_set_source(cr, ring);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);
  cairo_pattern_t* disc = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, R - 4);
  if (hi) {
    cairo_pattern_add_color_stop_rgb(disc, 0, 1.0, 0.94, 0.62);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.86, 0.56, 0.16);
  } else {
    cairo_pattern_add_color_stop_rgb(disc, 0, 0.74, 0.24, 0.18);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.36, 0.08, 0.06);
  }
  cairo_arc(cr, cx, cy, R - 4.5, 0, 2 * M_PI);
  cairo_set_source(cr, disc);
  cairo_fill(cr);
  cairo_pattern_destroy(disc);
  Colour bar = hi ? Colour{0.34, 0.14, 0.05} : kCream;
  for (int k = -1; k <= 1; ++k) {
    RoundedRect(cr, cx - 7, cy + k * 5 - 1.25, 14, 2.5, 1.2);
    SetColour(cr, bar);
    cairo_fill(cr);
  }
}

void DrawBadge(cairo_t* cr, Rect r, const std::string& text, Colour fill) {
  // A level is a mark, not a control: a small shield and a word on the bar, with no raised face.
  const double sx = r.x + 6, sy = r.y + 2, sw = 13, sh = r.h - 4;
  cairo_move_to(cr, sx, sy);
  cairo_line_to(cr, sx + sw, sy);
  cairo_line_to(cr, sx + sw, sy + sh * 0.5);
  cairo_curve_to(cr, sx + sw, sy + sh * 0.8, sx + sw * 0.6, sy + sh * 0.92, sx + sw / 2, sy + sh);
  cairo_curve_to(cr, sx + sw * 0.4, sy + sh * 0.92, sx, sy + sh * 0.8, sx, sy + sh * 0.5);
  cairo_close_path(cr);
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  SetColour(cr, kGold);
  cairo_stroke(cr);
  DrawEngraved(cr, sx + sw + 6, r.y + 2, text, 13, Face::Serif, kGold, Align::Left);
}

// Arrow buttons of a scroll bar or a help page; `up` points up.
void DrawArrowButton(cairo_t* cr, Rect r, bool up, bool hi) {
  RoundedRect(cr, r.x, r.y, r.w, r.h, 3);
  SetColour(cr, Colour{0.14, 0.05, 0.03});
  cairo_fill(cr);
  RoundedRect(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2, 2);
  if (hi)
    SetColour(cr, Colour{0.98, 0.82, 0.42});
  else
    SetColour(cr, Colour{0.52, 0.14, 0.11});
  cairo_fill(cr);
  double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, s = std::min(r.w, r.h) * 0.28;
  cairo_move_to(cr, cx - s * 1.2, up ? cy + s * 0.7 : cy - s * 0.7);
  cairo_line_to(cr, cx + s * 1.2, up ? cy + s * 0.7 : cy - s * 0.7);
  cairo_line_to(cr, cx, up ? cy - s * 0.9 : cy + s * 0.9);
  cairo_close_path(cr);
  SetColour(cr, hi ? Colour{0.32, 0.12, 0.04} : kCream);
  cairo_fill(cr);
}

void DrawThumb(cairo_t* cr, Rect r) {
  RoundedRect(cr, r.x, r.y, r.w, r.h, 3);
  SetColour(cr, Colour{0.14, 0.05, 0.03});
  cairo_fill(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(r.x, 0, r.x + r.w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.90, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.50, 0.18);
  RoundedRect(cr, r.x + 1, r.y + 1, r.w - 2, r.h - 2, 2);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int k = -1; k <= 1; ++k) {
    cairo_rectangle(cr, r.x + 3, r.y + r.h / 2 + 3 * k - 0.5, r.w - 6, 1);
    SetColour(cr, kDarkGold);
    cairo_fill(cr);
  }
}

// The list dialogs share one layout: rows at x 227, y 202 + 14 r; a click area 215 < x < 364,
// 202 < y < 342; the scroll bar 377 < x < 388, 212 < y < 339; the preview 200 x 150 at (400, 148).
const Rect kListBox{211, 198, 163, 150};
const Rect kScrollTrack{376, 211, 14, 130};
const Rect kArrowUp{375, 195, 16, 15};
const Rect kArrowDown{375, 342, 16, 15};
const Rect kThumb{377, 212, 12, 12};
const Rect kPreview{400, 148, 200, 150};
const Rect kListPanel{190, 94, 440, 318};

void DrawListDialog(cairo_t* cr, const std::string& title, const std::string& caption) {
  DrawPanel(cr, kListPanel, title);
  DrawLabel(cr, kListBox.x + 2, 176, caption, 14, Face::Sans, kInk);
  DrawSunken(cr, kListBox, kListTan);
  // Faint ruling under each of the ten rows.
  for (int r = 1; r < 10; ++r) {
    cairo_rectangle(cr, kListBox.x + 4, 202 + 14 * r - 0.5 + 1, kListBox.w - 8, 1);
    cairo_set_source_rgba(cr, 0.45, 0.35, 0.20, 0.35);
    cairo_fill(cr);
  }
  DrawSunken(cr, kScrollTrack, Colour{0.56, 0.46, 0.32});
  DrawPictureFrame(cr, kPreview, 5);
}

// The options and information screens share one panel; each adds its own labels.
const Rect kOptionsPanel{106, 116, 562, 334};
const Rect kRotationBox{175, 219, 18, 18};
const Rect kJoiningBox{175, 258, 18, 18};
const int kTurnRowY = 336, kFetchRowY = 372;
const Rect kTurnField{461, 335, 33, 21};
const Rect kFetchField{461, 371, 33, 21};
const Rect kCountBox{386, 187, 38, 22};
// The large table's count needs four digits: a wider box over the cut's while it is chosen (the
// piece button then stands 12 pixels to the right).
const Rect kLargeCountBox{386, 187, 52, 22};
// The two tables, a round box each, beside the piece count and the turning row.
const Rect kClassicBox{510, 190, 18, 18};
const Rect kLargeBox{510, 219, 18, 18};

void DrawCheckBox(cairo_t* cr, Rect r) {
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  SetColour(cr, Colour{0.30, 0.18, 0.09});
  cairo_fill(cr);
  cairo_rectangle(cr, r.x + 2, r.y + 2, r.w - 4, r.h - 4);
  SetColour(cr, Colour{1.0, 0.98, 0.92});
  cairo_fill(cr);
}

void DrawRadioBox(cairo_t* cr, Rect r) {
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  cairo_arc(cr, cx, cy, r.w / 2.0, 0, 2 * M_PI);
  SetColour(cr, Colour{0.30, 0.18, 0.09});
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r.w / 2.0 - 2, 0, 2 * M_PI);
  SetColour(cr, Colour{1.0, 0.98, 0.92});
  cairo_fill(cr);
}

// The mark of the chosen box: a dot in the ticks' green.
void DrawRadioDot(cairo_t* cr, Rect r) {
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
  cairo_arc(cr, cx, cy, r.w / 2.0 - 4, 0, 2 * M_PI);
  SetColour(cr, Colour{0.04, 0.16, 0.06});
  cairo_fill(cr);
  cairo_arc(cr, cx - 0.5, cy - 0.5, r.w / 2.0 - 5.5, 0, 2 * M_PI);
  SetColour(cr, Colour{0.18, 0.62, 0.24});
  cairo_fill(cr);
}

// A tick over a box: drawn heavy in dark green so it reads on parchment.
void DrawTick(cairo_t* cr, Rect box) {
  double x = box.x, y = box.y;
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, x + 3, y + 9);
    cairo_line_to(cr, x + 8, y + 15);
    cairo_line_to(cr, x + 19, y - 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, pass == 0 ? 5.5 : 3);
    SetColour(cr, pass == 0 ? Colour{0.04, 0.16, 0.06} : Colour{0.18, 0.62, 0.24});
    cairo_stroke(cr);
  }
}

// A jigsaw piece with knobs on its top and right, filling the square r.
void PiecePath(cairo_t* cr, double x, double y, double s) {
  double body = s * 0.72, r = s * 0.14, d = r * 0.55;
  double top = y + s - body, left = x, right = x + body, bottom = y + s;
  double cx = left + body / 2, cy = top + body / 2;
  double a = std::asin(d / r), b = M_PI - std::acos(d / r);
  cairo_move_to(cr, left, top);
  cairo_arc(cr, cx, top - d, r, M_PI - a, 2 * M_PI + a);
  cairo_line_to(cr, right, top);
  cairo_arc(cr, right + d, cy, r, -b, b);
  cairo_line_to(cr, right, bottom);
  cairo_line_to(cr, left, bottom);
  cairo_close_path(cr);
}

void DrawPieceIcon(cairo_t* cr, Rect r, bool hi) {
  double s = r.w - 2;
  PiecePath(cr, r.x + 1, r.y + 1, s);
  SetColour(cr, Colour{0.14, 0.05, 0.03});
  cairo_set_line_width(cr, 2.5);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
  if (hi) {
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.90, 0.52);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.58, 0.18);
  } else {
    cairo_pattern_add_color_stop_rgb(p, 0, 0.66, 0.20, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.40, 0.09, 0.07);
  }
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RowLabel(cairo_t* cr, double xRight, int y, const std::string& text) {
  DrawLabel(cr, xRight, y + 1, text, 14, Face::Sans, kInk, Align::Right);
}

}  // namespace

std::vector<ArtEntry> DrawInterface() {
  std::vector<ArtEntry> out;
  auto glass = [&](const std::string& name, Rect r, const std::function<void(cairo_t*)>& draw) {
    out.push_back(Single(name, ArtKind::Glass, r, draw));
  };

  // The exit confirmation.
  const Rect exitPanel{232, 196, 340, 204};
  glass("exitfon", exitPanel, [&](cairo_t* cr) {
    DrawPanel(cr, exitPanel, "Leaving Tessaro");
    DrawLabel(cr, 400, 262, "Save the puzzle before you go?", 15, Face::Sans, kInk, Align::Centre);
    DrawLabel(cr, 400, 286, "Back cancels; Quit leaves unsaved.", 13, Face::Sans, Colour{0.38, 0.26, 0.16}, Align::Centre);
  });
  out.push_back(Button("exitcancel", {454, 336, 90, 34}, "Back"));
  out.push_back(Button("exityes", {256, 336, 90, 34}, "Save"));
  out.push_back(Button("exitno", {355, 336, 90, 34}, "Quit"));

  // The question before a save replaces unsaved moves: the exit question's panel and places.
  glass("r_fon", exitPanel, [&](cairo_t* cr) {
    DrawPanel(cr, exitPanel, "Opening the Save");
    DrawLabel(cr, 400, 262, "Unsaved moves would be lost.", 15, Face::Sans, kInk, Align::Centre);
    DrawLabel(cr, 400, 286, "Save keeps them under a new name.", 13, Face::Sans, Colour{0.38, 0.26, 0.16}, Align::Centre);
  });
  out.push_back(Button("r_save", {256, 336, 90, 34}, "Save"));
  out.push_back(Button("r_discard", {355, 336, 90, 34}, "Discard"));
  out.push_back(Button("r_cancel", {454, 336, 90, 34}, "Back"));

  // The table: felt under a walnut frame around the picture area.
  out.push_back(Single("rf", ArtKind::Opaque, {792, 28, 8, 564}, DrawTableFrame));
  out.push_back(Single("lf", ArtKind::Opaque, {0, 28, 40, 564}, DrawTableFrame));
  out.push_back(Single("bf", ArtKind::Opaque, {0, kScreenHeight - 8, kScreenWidth, 8}, DrawTableFrame));
  out.push_back(Single("tf", ArtKind::Opaque, {0, 0, kScreenWidth, 28}, DrawTableFrame));
  {
    // The hover label "Menu" is written at (x, y - height / 2) of the raw placement: beside the
    // knob on the top bar.
    Rect knob{3, 1, 34, 34};
    ArtEntry e = TwoFrames("knopka", knob, [&](cairo_t* cr, bool hi) { DrawMenuKnob(cr, knob, hi); });
    const int labelX = 42, labelY = 6;
    e.layout = {labelX, labelY + knob.h / 2, knob.x - labelX, knob.y - (labelY + knob.h / 2), knob.w, knob.h};
    out.push_back(std::move(e));
  }
  out.push_back(Single("mainfon", ArtKind::Opaque, {0, 0, kScreenWidth, kScreenHeight}, [](cairo_t* cr) {
    DrawFelt(cr);
    DrawTableFrame(cr);
  }));

  // The main menu: six buttons in a column over the middle of the table.
  const int menuX = 416 - 120, menuY = 142, step = 56;
  out.push_back(Button("k_exit", {menuX, menuY + 5 * step, 240, 44}, "Exit", 18));
  out.push_back(Button("k_help", {menuX, menuY + 4 * step, 240, 44}, "Help", 18));
  out.push_back(Button("k_open", {menuX, menuY + 1 * step, 240, 44}, "Open puzzle", 18));
  out.push_back(Button("k_new", {menuX, menuY + 0 * step, 240, 44}, "New puzzle", 18));
  out.push_back(Button("k_info", {menuX, menuY + 3 * step, 240, 44}, "Information", 18));
  out.push_back(Button("k_save", {menuX, menuY + 2 * step, 240, 44}, "Save puzzle", 18));

  // The open dialog.
  glass("l_fon", kListPanel, [](cairo_t* cr) { DrawListDialog(cr, "Open a saved puzzle", "Saved puzzles"); });
  glass("l_pointer", kThumb, [](cairo_t* cr) { DrawThumb(cr, kThumb); });
  const Rect okButton{400, 318, 96, 32}, cancelButton{504, 318, 96, 32};
  out.push_back(Button("l_cancel", cancelButton, "Cancel"));
  out.push_back(Button("l_load", okButton, "Open"));
  out.push_back(TwoFrames("l_pointer_d", kArrowDown, [](cairo_t* cr, bool hi) { DrawArrowButton(cr, kArrowDown, false, hi); }));
  out.push_back(TwoFrames("l_pointer_u", kArrowUp, [](cairo_t* cr, bool hi) { DrawArrowButton(cr, kArrowUp, true, hi); }));

  // The new-puzzle dialog.
  glass("n_fon", kListPanel, [](cairo_t* cr) {
    DrawListDialog(cr, "New puzzle", "Pictures");
    DrawLabel(cr, 500, 364, "Choose a picture, then Start.", 12, Face::Sans, Colour{0.38, 0.26, 0.16}, Align::Centre);
  });
  glass("n_pointer", kThumb, [](cairo_t* cr) { DrawThumb(cr, kThumb); });
  out.push_back(Button("n_cancel", cancelButton, "Cancel"));
  out.push_back(Button("n_open", okButton, "Start"));
  out.push_back(TwoFrames("n_pointer_d", kArrowDown, [](cairo_t* cr, bool hi) { DrawArrowButton(cr, kArrowDown, false, hi); }));
  out.push_back(TwoFrames("n_pointer_u", kArrowUp, [](cairo_t* cr, bool hi) { DrawArrowButton(cr, kArrowUp, true, hi); }));
  out.push_back(Button("n_opt", {211, 360, 163, 32}, "Options"));

  // The save dialog: the thumbnail at (252, 212), the name in black at (256, 378).
  const Rect savePanel{224, 150, 372, 268};
  out.push_back(Button("s_cancel", {474, 284, 100, 34}, "Cancel"));
  out.push_back(Button("s_save", {474, 234, 100, 34}, "Save"));
  glass("s_fon", savePanel, [&](cairo_t* cr) {
    DrawPanel(cr, savePanel, "Save the puzzle");
    DrawPictureFrame(cr, {252, 212, 200, 150}, 4);
    DrawSunken(cr, {250, 374, 204, 22}, kFieldTan);
  });

  // The options and information screens.
  glass("opt_fon", kOptionsPanel, [](cairo_t* cr) {
    DrawPanel(cr, kOptionsPanel, "");
    RowLabel(cr, 380, 190, "Pieces:");
    DrawSunken(cr, kCountBox, kFieldTan);
    DrawCheckBox(cr, kRotationBox);
    DrawCheckBox(cr, kJoiningBox);
    DrawSunken(cr, kTurnField, kFieldTan);
    DrawSunken(cr, kFetchField, kFieldTan);
  });
  glass("opt_galr", {174, 213, 24, 26}, [](cairo_t* cr) { DrawTick(cr, kRotationBox); });
  glass("opt_galj", {174, 252, 24, 26}, [](cairo_t* cr) { DrawTick(cr, kJoiningBox); });
  glass("inf_joke", {200, 256, 300, 22}, [](cairo_t* cr) {
    DrawLabel(cr, 202, 259, "Fitting pieces join", 14, Face::Sans, kInk);
  });
  glass("inf_rot", {200, 217, 300, 22}, [](cairo_t* cr) {
    DrawLabel(cr, 202, 220, "Pieces may be turned", 14, Face::Sans, kInk);
  });
  glass("opt_win", {116, 318, 140, 76}, [](cairo_t* cr) {
    RowLabel(cr, 244, kTurnRowY, "Turn hints (R)");
    RowLabel(cr, 244, kFetchRowY, "Fetch hints (G)");
  });
  glass("inf_win", {248, 318, 210, 76}, [](cairo_t* cr) {
    DrawSunken(cr, {250, 335, 36, 21}, kFieldTan);
    DrawSunken(cr, {250, 371, 36, 21}, kFieldTan);
    RowLabel(cr, 454, kTurnRowY, "used, allowed");
    RowLabel(cr, 454, kFetchRowY, "used, allowed");
  });
  glass("opt_join", {200, 256, 300, 22}, [](cairo_t* cr) {
    DrawLabel(cr, 202, 259, "Fitting pieces join", 14, Face::Sans, kInk);
  });
  glass("opt_rotate", {200, 217, 380, 22}, [](cairo_t* cr) {
    DrawLabel(cr, 202, 220, "Turning on: pieces come turned", 14, Face::Sans, kInk);
  });
  glass("opt_rotateN", {200, 217, 380, 22}, [](cairo_t* cr) {
    DrawLabel(cr, 202, 220, "Turning off: pieces come upright", 14, Face::Sans, kInk);
  });
  glass("optt", {126, 124, 520, 270}, [](cairo_t* cr) {
    DrawLabel(cr, 386, 130, "Options of a new puzzle", 22, Face::Serif, kInk, Align::Centre);
    cairo_rectangle(cr, 296, 158, 180, 1);
    SetColour(cr, kDarkGold);
    cairo_fill(cr);
    RowLabel(cr, 454, kTurnRowY, "allowed per puzzle");
    RowLabel(cr, 454, kFetchRowY, "allowed per puzzle");
    DrawLabel(cr, 386, 300, "Click a number to type a new one (0 to 999).", 12, Face::Sans,
              Colour{0.38, 0.26, 0.16}, Align::Centre);
  });
  glass("info", {126, 124, 520, 40}, [](cairo_t* cr) {
    DrawLabel(cr, 386, 130, "This puzzle", 22, Face::Serif, kInk, Align::Centre);
    cairo_rectangle(cr, 296, 158, 180, 1);
    SetColour(cr, kDarkGold);
    cairo_fill(cr);
  });
  // The table a new puzzle is played on; the dot is drawn at the chosen box.
  glass("opt_tabl", {508, 186, 140, 54}, [](cairo_t* cr) {
    DrawRadioBox(cr, kClassicBox);
    DrawRadioBox(cr, kLargeBox);
    DrawLabel(cr, 534, kClassicBox.y + 1, "Classic table", 14, Face::Sans, kInk);
    DrawLabel(cr, 534, kLargeBox.y + 1, "Large table", 14, Face::Sans, kInk);
  });
  glass("opt_galt", kClassicBox, [](cairo_t* cr) { DrawRadioDot(cr, kClassicBox); });
  glass("opt_lbox", kLargeCountBox, [](cairo_t* cr) { DrawSunken(cr, kLargeCountBox, kFieldTan); });
  out.push_back(Button("opt_exit", {552, 400, 96, 32}, "Back"));
  out.push_back(TwoFrames("opt_pazl", {432, 182, 30, 30}, [](cairo_t* cr, bool hi) {
    DrawPieceIcon(cr, {432, 182, 30, 30}, hi);
  }));

  // The level badges on the top bar: the game shows the level of the puzzle on the table.
  const Rect badge{692, 4, 96, 20};
  glass("u_easy", badge, [&](cairo_t* cr) { DrawBadge(cr, badge, "Easy", Colour{0.16, 0.42, 0.20}); });
  glass("u_master", badge, [&](cairo_t* cr) { DrawBadge(cr, badge, "Master", Colour{0.14, 0.24, 0.50}); });
  glass("u_expert", badge, [&](cairo_t* cr) { DrawBadge(cr, badge, "Expert", Colour{0.52, 0.12, 0.10}); });

  // The help screen: 30 lines at x 206, y 108 + 14 i; the marker at x 589, y 299 to 363.
  const Rect helpPanel{184, 62, 436, 526};
  out.push_back(Button("h_exit", {506, 540, 96, 30}, "Close"));
  glass("h_fon", helpPanel, [&](cairo_t* cr) {
    DrawPanel(cr, helpPanel, "");
    DrawLabel(cr, 390, 70, "Help", 22, Face::Serif, kInk, Align::Centre);
    DrawSunken(cr, {198, 102, 386, 434}, Colour{0.98, 0.95, 0.86});
    DrawSunken(cr, {587, 296, 16, 82}, Colour{0.56, 0.46, 0.32});
  });
  const Rect helpUp{586, 266, 18, 26}, helpDown{586, 382, 18, 26};
  out.push_back(TwoFrames("h_up", helpUp, [&](cairo_t* cr, bool hi) { DrawArrowButton(cr, helpUp, true, hi); }));
  out.push_back(TwoFrames("h_down", helpDown, [&](cairo_t* cr, bool hi) { DrawArrowButton(cr, helpDown, false, hi); }));
  glass("h_point", {589, 299, 12, 14}, [](cairo_t* cr) { DrawThumb(cr, {589, 299, 12, 14}); });
  return out;
}

RgbaImage DrawIcon(int size) {
  Canvas c({0, 0, size, size});
  cairo_t* cr = c.cr();
  double s = size;
  RoundedRect(cr, 0, 0, s, s, s * 0.18);
  cairo_pattern_t* felt = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(felt, 0, 0.14, 0.42, 0.28);
  cairo_pattern_add_color_stop_rgb(felt, 1, 0.07, 0.24, 0.15);
  cairo_set_source(cr, felt);
  cairo_fill(cr);
  cairo_pattern_destroy(felt);
  PiecePath(cr, s * 0.16, s * 0.10, s * 0.72);
  SetColour(cr, Colour{0.14, 0.05, 0.03});
  cairo_set_line_width(cr, std::max(1.5, s / 24));
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.88, 0.50);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.80, 0.52, 0.16);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  return c.Image();
}

}  // namespace content
