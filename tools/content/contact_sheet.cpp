// Screens put together the way the game draws them, to look at the art in place.
#include "contact_sheet.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "art.h"
#include "cuts.h"
#include "pictures.h"
#include "platform/platform.h"

namespace content {

namespace {

using imaging::IndexedImage;
using imaging::Layout;

// One entry of the interface art after QuantizeArt: the frames hold palette indices, and `opaque`
// tells Blit whether colour 0 is drawn or left out.
struct Reduced {
  Layout layout;
  std::vector<IndexedImage> frames;
  bool opaque;
};

// Owns one cairo surface and its context, and frees both in the destructor, so a Screen is handed
// on by reference or pointer. A copy would free the same handles twice.
class Screen {
 public:
  Screen(int w = kScreenWidth, int h = kScreenHeight) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cr = cairo_create(surface);
  }
  ~Screen() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void Blit(const IndexedImage& img, int left, int top, bool opaque) {
    // Blit writes pixels straight into the surface's memory, past cairo. Pending drawing has to be
    // flushed first, and the surface marked dirty afterwards, or text and fills could mix with
    // stale contents.
    cairo_surface_flush(surface);
    uint8_t* d = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface), sw = cairo_image_surface_get_width(surface),
        sh = cairo_image_surface_get_height(surface);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        int sx = left + x, sy = top + y;
        // Clips pixel by pixel, so art may hang over any side of the surface, also with a negative
        // left or top.
        if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
        uint16_t c = img.palette[img.pixels[static_cast<size_t>(y) * img.width + x]];
        // Transparency goes by the colour value, not the index: every palette entry holding 0 is
        // left out when the image is not opaque.
        if (!opaque && c == 0) continue;
        // Widens 5-6-5 bits to 8 each, so that full scale stays full: 31 gives 255, and a red of
        // 16 gives 16 * 255 / 31 = 131.
        uint32_t r = ((c >> 11) & 31) * 255 / 31, g = ((c >> 5) & 63) * 255 / 63, b = (c & 31) * 255 / 31;
        *reinterpret_cast<uint32_t*>(d + sy * stride + sx * 4) = 0xFF000000u | r << 16 | g << 8 | b;
      }
    cairo_surface_mark_dirty(surface);
  }
  void Draw(const Reduced& r, int frame = 0) {
    Blit(r.frames[frame], r.layout.x + r.layout.offsetX, r.layout.y + r.layout.offsetY, r.opaque);
  }
  // Ignores the entry's own layout and takes frame 0, for pieces that move, such as the list
  // pointers.
  void DrawAt(const Reduced& r, int x, int y) { Blit(r.frames[0], x, y, r.opaque); }
  // Stand-in for the game's text: the default font is a bold sans, the help text a serif.
  void Text(int x, int y, const std::string& s, double red, double green, double blue, bool shadow, bool serif = false) {
    // `y` is the top of the line, while cairo places text by its baseline, hence the added ascent.
    // The shadow is the same string in black one pixel right and down, drawn first so that the
    // text covers it.
    cairo_select_font_face(cr, serif ? "Liberation Serif" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           serif ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, serif ? 16 : 13);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    if (shadow) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, x + 1, y + 1 + fe.ascent);
      cairo_show_text(cr, s.c_str());
    }
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_move_to(cr, x, y + fe.ascent);
    cairo_show_text(cr, s.c_str());
  }
  void Frame(int l, int t, int r, int b) {
    // The half pixel puts the one-pixel stroke on pixel centres, so it stays sharp and covers
    // columns l to r and rows t to b, both ends included.
    cairo_rectangle(cr, l + 0.5, t + 0.5, r - l, b - t);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  bool Save(const std::string& path) { return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS; }

  cairo_surface_t* surface;
  cairo_t* cr;
};

// Shrinks a 752 x 564 picture to 200 x 150 by taking the nearest source pixel, which keeps the
// indices valid for the copied palette. Multiplying before dividing keeps the steps even: row 149
// reads row 149 * 564 / 150 = 560.
IndexedImage Preview(const IndexedImage& pic) {
  IndexedImage out;
  out.width = 200;
  out.height = 150;
  out.palette = pic.palette;
  out.pixels.resize(200 * 150);
  for (int r = 0; r < 150; ++r)
    for (int c = 0; c < 200; ++c) out.pixels[r * 200 + c] = pic.pixels[(r * 564 / 150) * 752 + c * 752 / 200];
  return out;
}

// The table under a puzzle, with a few pieces lying on it as the game would show them.
void DrawTable(Screen& s, std::map<std::string, Reduced>& art, const IndexedImage* picture, const PieceSetOut* cut) {
  // Draws in list order, later names over earlier ones. Each name must be in `art`: looking up an
  // unknown one adds an entry with no frames, and Draw needs at least one.
  for (const char* n : {"mainfon", "rf", "lf", "bf", "tf", "u_expert", "knopka"}) s.Draw(art[n]);
  if (picture && cut) {
    // The tray, then pieces of the top-left corner laid out loosely.
    cairo_rectangle(s.cr, 98, 118, 604, 404);
    cairo_set_source_rgb(s.cr, 0, 0, 180 / 255.0);
    cairo_fill(s.cr);
    // Two pixels smaller on each side than the blue rectangle, which therefore remains as a
    // border.
    cairo_rectangle(s.cr, 100, 120, 600, 400);
    cairo_set_source_rgb(s.cr, 170 / 255.0, 200 / 255.0, 200 / 255.0);
    cairo_fill(s.cr);
    for (int id = 0; id < 30; ++id) {
      // Picks six columns by five rows from the cut's top-left corner, so the grid must be at
      // least that large. With 16 columns, id 13 is column 1 of row 2, piece 33.
      const ShapeOut& p = cut->pieces[(id % 6) + (id / 6) * cut->gridW];
      IndexedImage img;
      img.width = p.width;
      img.height = p.height;
      img.palette = picture->palette;
      img.pixels.resize(p.mask.size());
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          uint8_t m = p.mask[y * p.width + x];
          img.pixels[y * p.width + x] = m == kInside ? picture->pixels[(p.y + y) * 752 + p.x + x] : m == kOutline ? 1 : 0;
        }
      // Each column and row moves eight pixels further from its solved place, which opens gaps
      // between pieces; rows 3 and 4 also shift 120 to the right. Id 20 (column 2, row 3) lands at
      // p.x + 176, p.y + 92.
      s.Blit(img, 40 + p.x + (id % 6) * 8 + (id / 6 > 2 ? 120 : 0), 28 + p.y + (id / 6) * 8 + 40, false);
    }
  }
}

}  // namespace

bool WriteContactSheets(const std::string& folder) {
  std::map<std::string, Reduced> art;
  // The map sorts by name, so the table's own order is kept here for the sheet of single entries.
  std::vector<std::string> order;
  for (const ArtEntry& e : DrawInterface()) {
    Reduced r{e.layout, {}, e.kind == ArtKind::Opaque};
    for (const RgbaImage& f : e.frames) r.frames.push_back(imaging::QuantizeArt(f, e.kind == ArtKind::Opaque ? 0.8f : 0.5f));
    art[e.name] = std::move(r);
    order.push_back(e.name);
  }
  std::vector<GeneratedPicture> pictures = PaintPictures();
  std::vector<IndexedImage> reduced;
  for (const GeneratedPicture& p : pictures)
    reduced.push_back(imaging::QuantizePuzzlePicture(p.image, imaging::PieceOutlineColour()));
  PieceSetOut big, small;
  std::string error;
  // Both cuts are made before any sheet is saved, so a failure here leaves the folder untouched.
  // The fixed seeds give the same cuts on every run.
  if (!MakePieceSet(16, 10, 0x16100001ull, big, error) || !MakePieceSet(8, 6, 0x08060001ull, small, error)) return false;
  bool ok = true;
  // Save stands before `&& ok` so that it still runs after an earlier failure: one bad sheet does
  // not stop the rest, but the result stays false.
  auto save = [&](Screen& s, const char* name) { ok = s.Save(folder + "/" + name) && ok; };

  {  // The table with a puzzle and the Menu label.
    Screen s;
    DrawTable(s, art, &reduced[0], &big);
    const Layout& k = art["knopka"].layout;
    s.Text(k.x, k.y - k.height / 2, "Menu", 1, 1, 0, true);
    save(s, "screen_table.png");
  }
  {  // The main menu over a puzzle, "k_new" highlighted.
    Screen s;
    DrawTable(s, art, &reduced[2], &big);
    for (const char* n : {"k_exit", "k_help", "k_open", "k_new", "k_info", "k_save"})
      s.Draw(art[n], std::string(n) == "k_new" ? 1 : 0);
    save(s, "screen_menu.png");
  }
  for (int open = 0; open < 2; ++open) {  // The two list dialogs with eleven entries.
    Screen s;
    DrawTable(s, art, nullptr, nullptr);
    const char* p = open ? "l_" : "n_";
    auto a = [&](const char* n) -> Reduced& { return art[std::string(p) + n]; };
    s.Draw(a("fon"));
    s.Draw(a("cancel"), 1);
    // These buttons have no common name behind the prefix, so `a` cannot find them.
    s.Draw(open ? art["l_load"] : art["n_open"]);
    if (!open) s.Draw(art["n_opt"]);
    s.Draw(a("pointer_u"), 1);
    s.Draw(a("pointer_d"));
    // Reads the first ten picture names, so PaintPictures must return at least ten. Row 3 is the
    // selected one, yellow with a shadow at y = 202 + 42 = 244.
    for (int r = 0; r < 10; ++r) {
      bool sel = r == 3;
      s.Text(227, 202 + 14 * r, pictures[r].name, sel, sel, 0, sel);
    }
    s.Blit(Preview(reduced[3]), 400, 148, true);
    // The pointer travels 115 pixels from y = 212: position 3 of 10 gives 212 + 34 = 246, and the
    // second one below, at 327, marks the end of the travel.
    s.DrawAt(a("pointer"), 377, 212 + 3 * 115 / 10);
    s.DrawAt(a("pointer"), 377, 327);
    save(s, open ? "screen_open.png" : "screen_new.png");
  }
  {  // The save dialog with a thumbnail of the table.
    Screen s;
    DrawTable(s, art, &reduced[1], &big);
    s.Draw(art["s_fon"]);
    s.Draw(art["s_cancel"]);
    s.Draw(art["s_save"], 1);
    IndexedImage thumb = Preview(reduced[1]);
    s.Blit(thumb, 252, 212, true);
    s.Text(256, 378, "Mandelbrot", 0, 0, 0, false);
    save(s, "screen_save.png");
  }
  for (int info = 0; info < 2; ++info) {  // Options and information.
    Screen s;
    DrawTable(s, art, &reduced[4], &big);
    s.Draw(art["opt_fon"]);
    // `info` doubles as the frame number: on the information screen "opt_exit" is highlighted and
    // "opt_pazl" normal, on the options screen the other way round.
    s.Draw(art["opt_exit"], info);
    s.Draw(art["opt_pazl"], 1 - info);
    if (info) {
      for (const char* n : {"info", "inf_rot", "inf_joke", "inf_win", "opt_win"}) s.Draw(art[n]);
      s.Draw(art["opt_galr"]);
      s.Text(253, 336, "  3", 0, 0, 0, false);
      s.Text(253, 372, " 10", 0, 0, 0, false);
    } else {
      for (const char* n : {"optt", "opt_join", "opt_win"}) s.Draw(art[n]);
      s.Frame(174, 218, 193, 237);
      s.Frame(463, 373, 490, 390);
      s.Draw(art["opt_galr"]);
      s.Draw(art["opt_rotate"]);
      s.Draw(art["opt_tabl"]);
      s.Draw(art["opt_galt"]);
    }
    s.Draw(art["opt_galj"]);
    s.Text(390, 190, "160", 0, 0, 0, false);
    s.Text(464, 336, " 10", 0, 0, 0, false);
    s.Text(464, 372, "999", 0, 0, 0, false);
    save(s, info ? "screen_info.png" : "screen_options.png");
  }
  {  // The options with rotation off.
    Screen s;
    DrawTable(s, art, nullptr, nullptr);
    for (const char* n : {"opt_fon", "opt_lbox", "optt", "opt_join", "opt_win", "opt_rotateN", "opt_tabl"}) s.Draw(art[n]);
    s.DrawAt(art["opt_pazl"], 444, 182);
    s.DrawAt(art["opt_galt"], 510, 219);
    s.Text(396, 190, "1000", 0, 0, 0, false);
    save(s, "screen_options_off.png");
  }
  {  // Help with thirty lines of the readme.
    Screen s;
    DrawTable(s, art, nullptr, nullptr);
    for (const char* n : {"h_fon", "h_exit", "h_up", "h_down"}) s.Draw(art[n]);
    s.DrawAt(art["h_point"], 589, 299 + 30 * 64 / 90);
    FILE* f = std::fopen(TESSARO_README, "r");
    char line[256];
    // Without the file the help stays blank and the sheet is still saved. A line over 255
    // characters continues on the next row and counts towards the thirty.
    for (int i = 0; f && i < 30 && std::fgets(line, sizeof line, f); ++i) {
      std::string t(line);
      while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
      s.Text(206, 108 + 14 * i, t, 0, 0, 0, false, true);
    }
    if (f) std::fclose(f);
    save(s, "screen_help.png");
  }
  {  // The exit confirmation.
    Screen s;
    DrawTable(s, art, &reduced[5], &big);
    for (const char* n : {"exitfon", "exitcancel", "exityes", "exitno"}) s.Draw(art[n], std::string(n) == "exitno");
    save(s, "screen_exit.png");
  }
  {  // Every entry on its own, both frames, on a grey ground; laid out once to size the sheet.
    constexpr int kSheetWidth = 1200;
    // Run twice: with null it only measures and returns the height, then with the screen it draws.
    // Position changes must stay outside `if (s)`, or the height would no longer fit what is
    // drawn.
    auto layOut = [&](Screen* s) {
      int x = 8, y = 8, rowH = 0;
      for (const std::string& n : order) {
        if (n == "mainfon" || n == "lf" || n == "rf" || n == "bf" || n == "tf") continue;
        const Reduced& r = art[n];
        for (size_t f = 0; f < r.frames.size(); ++f) {
          const IndexedImage& img = r.frames[f];
          const int cell = std::max(img.width, 120);  // room for the label
          // Starts a new row when the cell would pass x = 1192; the 22 extra pixels hold the label
          // under the tallest image of the row.
          if (x + cell > kSheetWidth - 8) x = 8, y += rowH + 22, rowH = 0;
          if (s) {
            s->Blit(img, x, y, r.opaque);
            s->Text(x, y + img.height + 2, n + (r.frames.size() > 1 ? (f ? " 1" : " 0") : ""), 1, 1, 1, true);
          }
          x += cell + 10;
          rowH = std::max(rowH, img.height);
        }
      }
      return y + rowH + 30;
    };
    Screen s(kSheetWidth, layOut(nullptr));
    cairo_set_source_rgb(s.cr, 0.5, 0.5, 0.55);
    cairo_paint(s.cr);
    layOut(&s);
    save(s, "sheet_pint.png");
  }
  for (int which = 0; which < 2; ++which) {  // The cuts, every piece in its own colour.
    const PieceSetOut& cut = which ? small : big;
    Screen s(752, 564);
    IndexedImage img;
    img.width = 752;
    img.height = 564;
    img.pixels.assign(752 * 564, 0);
    img.palette[0] = 0;
    img.palette[1] = imaging::PieceOutlineColour();
    // The factors spread neighbouring ids over different tints, with each channel between 90 and
    // 249. Index 2 gets 164, 232, 116.
    for (int i = 2; i < 256; ++i) img.palette[i] = imaging::StoredColour(90 + (i * 37) % 160, 90 + (i * 71) % 160, 90 + (i * 13) % 160);
    for (const ShapeOut& p : cut.pieces)
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          uint8_t m = p.mask[y * p.width + x];
          if (m == kOutline) img.pixels[(p.y + y) * 752 + p.x + x] = 1;
          // Keeps the index within 2 to 255, clear of the ground and outline entries: piece 159
          // uses index 161.
          if (m == kInside) img.pixels[(p.y + y) * 752 + p.x + x] = static_cast<uint8_t>(2 + p.id % 254);
        }
    s.Blit(img, 0, 0, true);
    for (const ShapeOut& p : cut.pieces) {
      // Marks the reference point, stored relative to the piece's box, with a white dot. It comes
      // after the Blit, which would otherwise paint over it.
      cairo_arc(s.cr, p.x + p.refX + 0.5, p.y + p.refY + 0.5, 2, 0, 2 * M_PI);
      cairo_set_source_rgb(s.cr, 1, 1, 1);
      cairo_fill(s.cr);
    }
    save(s, which ? "sheet_cut_8x6.png" : "sheet_cut_16x10.png");
  }
  {  // The pictures at a quarter of their size.
    // Rounds the row count up, so ten pictures take three rows of 164 pixels.
    Screen s(4 * 196, ((static_cast<int>(pictures.size()) + 3) / 4) * 164);
    for (size_t i = 0; i < pictures.size(); ++i) {
      int x = static_cast<int>(i % 4) * 196, y = static_cast<int>(i / 4) * 164;
      IndexedImage small188;
      small188.width = 188;
      small188.height = 141;
      small188.palette = reduced[i].palette;
      small188.pixels.resize(188 * 141);
      // Takes every fourth pixel both ways, which fits exactly: 752 / 4 = 188 and 564 / 4 = 141.
      for (int r = 0; r < 141; ++r)
        for (int c = 0; c < 188; ++c) small188.pixels[r * 188 + c] = reduced[i].pixels[(r * 4) * 752 + c * 4];
      s.Blit(small188, x + 4, y + 2, true);
      s.Text(x + 6, y + 145, pictures[i].name, 1, 1, 1, true);
    }
    save(s, "sheet_pictures.png");
  }
  return ok;
}

}  // namespace content
