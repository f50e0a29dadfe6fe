// The text rasterizer over FreeType and fontconfig: fonts matched by face name, glyphs rendered once
// and kept, then blended into the 16-bit back buffer. See text.h.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/freetype/text_decode.h"
#include "platform/text.h"

namespace {
// The interface font: a bold sans whose lines fit the 14-pixel steps of the screens, in a cell
// of 16 pixels like the drawing context's default font.
constexpr const char* kDefaultFamily = "DejaVu Sans";
constexpr int kDefaultWeight = 700;
constexpr double kDefaultPixelSize = 13.0;
constexpr int kDefaultCellHeight = 16;

// A Windows face name carries its character set as a suffix; fontconfig knows the bare name.
constexpr std::string_view kCharsetSuffix = " Cyr";
constexpr size_t kMaxFaceName = 31;
// Limits that keep a wild request from rendering huge glyphs.
constexpr int kMaxCellHeight = kScreenHeight;
constexpr int kMaxCharWidth = kScreenWidth;
constexpr int kMaxGlyphSide = 2048;
constexpr size_t kMaxFonts = 16;
constexpr size_t kMaxRareGlyphs = 4096;
constexpr size_t kMaxCachedBytesPerFont = 8u << 20;
// Characters below this (ASCII, Latin, Cyrillic) are found by index rather than by hashing.
constexpr uint32_t kDirectGlyphs = 0x500;

struct Glyph {
  int left = 0;  // bitmap origin relative to the pen on the baseline
  int top = 0;   // rows above the baseline
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct FontKey {
  bool isDefault = false;
  std::string family;
  int height = 0;
  int width = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontKey&) const = default;
};

struct SizedFont {
  FontKey key;
  FT_Face face = nullptr;  // null when no font could be made; such a font draws nothing
  bool embolden = false;
  bool oblique = false;
  int ascent = 0;
  int cellHeight = 0;
  int underlineOffset = 0;  // rows below the baseline
  int underlineThickness = 1;
  int strikeOffset = 0;  // rows above the baseline
  int strikeThickness = 1;
  std::array<std::unique_ptr<Glyph>, kDirectGlyphs> direct;
  std::unordered_map<uint32_t, std::unique_ptr<Glyph>> rare;
  size_t cachedBytes = 0;  // coverage bytes held by the glyphs above

  ~SizedFont() {
    if (face) FT_Done_Face(face);
  }
};

struct TextState {
  bool tried = false;
  bool ready = false;
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::vector<std::unique_ptr<SizedFont>> fonts;  // oldest first

  ~TextState() {
    fonts.clear();
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }

  bool Init() {
    if (tried) return ready;
    tried = true;
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      return false;
    }
    config = FcInitLoadConfigAndFonts();
    ready = config != nullptr;
    return ready;
  }
};

struct FaceFile {
  std::string path;
  int index = 0;
  bool embolden = false;
  bool oblique = false;
};

// Asks fontconfig for the best scalable face of a family; false when it knows no font at all.
bool MatchFace(FcConfig* config, const std::string& family, int weight, bool italic, FaceFile& out) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file;
  if (found) {
    out.path = reinterpret_cast<const char*>(file);
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    // A bold or italic request that the family cannot meet is made up, as the old renderer did.
    out.embolden = embolden || (weight >= 600 && matchedWeight < FC_WEIGHT_DEMIBOLD);
    out.oblique = italic && matchedSlant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return found;
}

FontKey KeyOf(const FontRequest* request) {
  FontKey key;
  if (!request) {
    key.isDefault = true;
    key.family = kDefaultFamily;
    key.weight = kDefaultWeight;
    return key;
  }
  std::string_view face = request->face ? std::string_view(request->face) : std::string_view();
  face = face.substr(0, std::min(face.size(), kMaxFaceName));
  if (face.size() > kCharsetSuffix.size() && face.ends_with(kCharsetSuffix))
    face.remove_suffix(kCharsetSuffix.size());
  key.family = face.empty() ? std::string("sans-serif") : std::string(face);
  key.height = std::clamp(request->height, -kMaxCellHeight, kMaxCellHeight);
  key.width = std::clamp(request->width, -kMaxCharWidth, kMaxCharWidth);
  key.weight = request->weight <= 0 ? 400 : std::min(request->weight, 1000);
  key.italic = request->italic;
  key.underline = request->underline;
  key.strikeOut = request->strikeOut;
  return key;
}

// The average character width in font units as the old window system measured it: lowercase
// letters and the space weighted by how often they occur in English text. Newer fonts store an
// average over all their glyphs instead, which is much wider for faces with many scripts.
double WeightedAverageWidth(FT_Face face) {
  static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                       56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};
  double sum = 0;
  for (int i = 0; i < 27; ++i) {
    FT_ULong ch = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
    FT_UInt index = FT_Get_Char_Index(face, ch);
    FT_Fixed advance = 0;
    if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    sum += static_cast<double>(advance) * kWeights[i];
  }
  return sum / 1000.0;
}

// Sizes the face and works out the cell. The height is the cell (ascent + descent) when positive,
// the em size when negative; the width is the average character width, 0 for the face's own.
bool SizeFont(SizedFont& font) {
  FT_Face face = font.face;
  const FontKey& key = font.key;
  const double upem = face->units_per_EM;
  if (!FT_IS_SCALABLE(face) || upem <= 0) return false;
  double winAscent = 0, winDescent = 0, avgWidth = 0, strikePos = 0, strikeSize = 0;
  if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
    avgWidth = os2->xAvgCharWidth;
    strikePos = os2->yStrikeoutPosition;
    strikeSize = os2->yStrikeoutSize;
  }
  if (double weighted = WeightedAverageWidth(face); weighted > 0) avgWidth = weighted;
  if (winAscent + winDescent <= 0) {
    winAscent = face->ascender;
    winDescent = -face->descender;
  }
  if (winAscent + winDescent <= 0) {
    winAscent = upem * 0.9;
    winDescent = upem * 0.2;
  }

  double emY;
  if (key.isDefault) {
    emY = kDefaultPixelSize;
    int ascent = static_cast<int>(std::lround(winAscent * emY / upem));
    int descent = static_cast<int>(std::lround(winDescent * emY / upem));
    font.cellHeight = std::max(kDefaultCellHeight, ascent + descent);
    font.ascent = ascent + (font.cellHeight - ascent - descent);  // spare rows go above, as leading
  } else {
    int cell = key.height > 0 ? key.height : key.height < 0 ? 0 : kDefaultCellHeight;
    if (cell > 0) {
      emY = cell * upem / (winAscent + winDescent);
    } else {
      emY = -key.height;
      cell = std::max(1, static_cast<int>(std::lround((winAscent + winDescent) * emY / upem)));
    }
    font.cellHeight = cell;
    font.ascent = static_cast<int>(std::lround(cell * winAscent / (winAscent + winDescent)));
  }
  double emX = emY;
  int width = std::abs(key.width);
  if (width > 0 && avgWidth > 0) emX = std::min(width * upem / avgWidth, 8.0 * emY + width);
  emY = std::max(emY, 1.0);
  emX = std::max(emX, 1.0);
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72) != 0)
    return false;

  const double scale = emY / upem;
  font.underlineOffset = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
  font.underlineThickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  font.strikeOffset = strikePos > 0 ? static_cast<int>(std::lround(strikePos * scale)) : font.ascent / 3;
  font.strikeThickness = std::max(1, static_cast<int>(std::lround(strikeSize * scale)));
  return true;
}

std::unique_ptr<SizedFont> MakeFont(TextState& state, const FontKey& key) {
  auto font = std::make_unique<SizedFont>();
  font->key = key;
  FaceFile file;
  if (!MatchFace(state.config, key.family, key.weight, key.italic, file)) return font;
  FT_Face face = nullptr;
  if (FT_New_Face(state.library, file.path.c_str(), file.index, &face) != 0) return font;
  font->face = face;
  font->embolden = file.embolden;
  font->oblique = file.oblique;
  if (!SizeFont(*font)) {
    FT_Done_Face(face);
    font->face = nullptr;
  }
  return font;
}

// The font for a request, made on first use; a font that could not be made is kept as well, so a
// missing face costs one match, not one per frame.
SizedFont* FontFor(TextState& state, const FontRequest* request) {
  if (!state.Init()) return nullptr;
  FontKey key = KeyOf(request);
  for (auto& font : state.fonts)
    if (font->key == key) return font.get();
  if (state.fonts.size() >= kMaxFonts) state.fonts.erase(state.fonts.begin());
  state.fonts.push_back(MakeFont(state, key));
  return state.fonts.back().get();
}

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::unique_ptr<Glyph> RenderGlyph(SizedFont& font, uint32_t c) {
  auto glyph = std::make_unique<Glyph>();
  if (IsControl(c)) return glyph;  // drawn as nothing, taking no room
  FT_Face face = font.face;
  FT_UInt index = FT_Get_Char_Index(face, c);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (font.embolden) FT_GlyphSlot_Embolden(slot);
  if (font.oblique) FT_GlyphSlot_Oblique(slot);
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
      bitmap.width > static_cast<unsigned>(kMaxGlyphSide) || bitmap.rows > static_cast<unsigned>(kMaxGlyphSide))
    return glyph;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = static_cast<int>(bitmap.width);
  glyph->rows = static_cast<int>(bitmap.rows);
  glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows);
  const int pitch = bitmap.pitch;
  for (int row = 0; row < glyph->rows; ++row) {
    // A negative pitch means the rows are stored bottom-up from the buffer's start.
    const unsigned char* src =
        pitch >= 0 ? bitmap.buffer + static_cast<ptrdiff_t>(row) * pitch
                   : bitmap.buffer + static_cast<ptrdiff_t>(glyph->rows - 1 - row) * -pitch;
    std::memcpy(glyph->coverage.data() + static_cast<size_t>(row) * glyph->width, src, glyph->width);
  }
  return glyph;
}

// A glyph of the font, rendered on first use. The reference lasts until the next call.
const Glyph& GlyphOf(SizedFont& font, uint32_t c) {
  if (c < kDirectGlyphs) {
    if (font.direct[c]) return *font.direct[c];
  } else if (auto it = font.rare.find(c); it != font.rare.end()) {
    return *it->second;
  }
  std::unique_ptr<Glyph> glyph = RenderGlyph(font, c);
  // Huge sizes make huge glyphs, and text can hold many characters: past the budget the font
  // starts its cache afresh.
  if (font.cachedBytes + glyph->coverage.size() > kMaxCachedBytesPerFont ||
      (c >= kDirectGlyphs && font.rare.size() >= kMaxRareGlyphs)) {
    for (auto& g : font.direct) g.reset();
    font.rare.clear();
    font.cachedBytes = 0;
  }
  font.cachedBytes += glyph->coverage.size();
  std::unique_ptr<Glyph>& slot = c < kDirectGlyphs ? font.direct[c] : font.rare[c];
  slot = std::move(glyph);
  return *slot;
}

// One channel of the surface's layout.
struct Channel {
  uint16_t mask = 0;
  int low = 0;
  int target = 0;  // the colour's value in this channel's bits

  Channel(uint16_t m, int colour8) : mask(m) {
    if (!m) return;
    while (!((m >> low) & 1)) ++low;
    int bits = 0;
    while (bits < 16 && ((m >> (low + bits)) & 1)) ++bits;
    target = bits <= 8 ? (colour8 >> (8 - bits)) : (colour8 << (bits - 8));
  }
  uint16_t Solid() const { return static_cast<uint16_t>((target << low) & mask); }
  uint16_t Blend(uint16_t pixel, int alpha) const {
    if (!mask) return 0;
    int v = (pixel & mask) >> low;
    int d = target - v;
    v += (d * alpha + (d >= 0 ? 127 : -127)) / 255;
    return static_cast<uint16_t>((v << low) & mask);
  }
};

struct Pen {
  Channel red, green, blue;
  uint16_t solid;
  // For 5-6-5 and 5-5-5 all three channels blend in one multiply: green moves to the upper half
  // of a 32-bit word, leaving at least five spare bits above every channel.
  bool packed = false;
  uint32_t spread = 0;
  uint32_t solidSpread = 0;
  uint16_t keep = 0;  // bits of no channel stay as they are

  Pen(const PixelMasks& masks, uint32_t colour)
      : red(masks.red, colour & 0xFF), green(masks.green, (colour >> 8) & 0xFF),
        blue(masks.blue, (colour >> 16) & 0xFF), solid(red.Solid() | green.Solid() | blue.Solid()) {
    packed = masks.blue == 0x001F && ((masks.red == 0xF800 && masks.green == 0x07E0) ||
                                      (masks.red == 0x7C00 && masks.green == 0x03E0));
    spread = static_cast<uint32_t>(masks.red | masks.blue) | (static_cast<uint32_t>(masks.green) << 16);
    solidSpread = (solid | (static_cast<uint32_t>(solid) << 16)) & spread;
    keep = static_cast<uint16_t>(~(masks.red | masks.green | masks.blue));
  }

  uint16_t Blend(uint16_t pixel, int alpha) const {
    if (packed) {
      const uint32_t a = static_cast<uint32_t>(alpha + 4) >> 3;  // 0..32
      const uint32_t back = (pixel | (static_cast<uint32_t>(pixel) << 16)) & spread;
      const uint32_t mixed = ((((solidSpread - back) * a) >> 5) + back) & spread;
      return static_cast<uint16_t>(mixed | (mixed >> 16) | (pixel & keep));
    }
    return static_cast<uint16_t>((pixel & keep) | red.Blend(pixel, alpha) | green.Blend(pixel, alpha) |
                                 blue.Blend(pixel, alpha));
  }
};

// Fills [x0, x1) x [y0, y1), clipped to the surface.
void FillRect(uint16_t* pixels, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint16_t value) {
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, kScreenWidth);
  y1 = std::min<int64_t>(y1, kScreenHeight);
  if (x0 >= x1 || y0 >= y1) return;  // wholly off the surface
  for (int64_t y = y0; y < y1; ++y) std::fill(pixels + y * kScreenWidth + x0, pixels + y * kScreenWidth + x1, value);
}

void DrawGlyph(uint16_t* pixels, const Glyph& g, int64_t left, int64_t top, const Pen& pen) {
  if (g.coverage.empty()) return;
  const int64_t col0 = std::max<int64_t>(0, -left), col1 = std::min<int64_t>(g.width, kScreenWidth - left);
  const int64_t row0 = std::max<int64_t>(0, -top), row1 = std::min<int64_t>(g.rows, kScreenHeight - top);
  for (int64_t row = row0; row < row1; ++row) {
    const uint8_t* src = g.coverage.data() + row * g.width;
    uint16_t* dst = pixels + (top + row) * kScreenWidth + left;
    for (int64_t col = col0; col < col1; ++col) {
      int a = src[col];
      if (a == 0) continue;
      dst[col] = a == 255 ? pen.solid : pen.Blend(dst[col], a);
    }
  }
}

int64_t TextWidth(SizedFont& font, const std::vector<uint32_t>& chars) {
  int64_t width = 0;
  for (uint32_t c : chars) width += GlyphOf(font, c).advance;
  return width;
}
}  // namespace

struct FontCache::State : TextState {};

FontCache::FontCache() : state_(std::make_unique<State>()) {}
FontCache::~FontCache() = default;

PresentRect FontCache::Rasterize(const TextSurface& surface, int x, int y, std::string_view text, const FontRequest* font,
                                 uint32_t colour, bool opaque, uint32_t backColour) {
  if (!surface.pixels) return {};
  SizedFont* f = FontFor(*state_, font);
  if (!f || !f->face) return {};
  // The box written, [x0, x1) x [y0, y1), grown by every fill and glyph.
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  const auto reach = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (left >= right || top >= bottom) return;
    x0 = std::min(x0, left), y0 = std::min(y0, top), x1 = std::max(x1, right), y1 = std::max(y1, bottom);
  };
  const auto fill = [&](int64_t left, int64_t top, int64_t right, int64_t bottom, uint16_t value) {
    FillRect(surface.pixels, left, top, right, bottom, value);
    reach(left, top, right, bottom);
  };
  const std::vector<uint32_t> chars = DecodeText(text);
  if (opaque) {
    int64_t width = TextWidth(*f, chars);
    fill(x, y, int64_t{x} + width, int64_t{y} + f->cellHeight, Pen(surface.masks, backColour).solid);
  }
  const Pen pen(surface.masks, colour);
  const int64_t baseline = int64_t{y} + f->ascent;
  int64_t penX = x;
  for (uint32_t c : chars) {
    const Glyph& g = GlyphOf(*f, c);
    if (penX >= kScreenWidth) break;  // everything further right is off the surface
    DrawGlyph(surface.pixels, g, penX + g.left, baseline - g.top, pen);
    if (!g.coverage.empty()) reach(penX + g.left, baseline - g.top, penX + g.left + g.width, baseline - g.top + g.rows);
    penX += g.advance;
  }
  if (f->key.underline) {
    int64_t top = baseline + f->underlineOffset;
    fill(x, top, penX, top + f->underlineThickness, pen.solid);
  }
  if (f->key.strikeOut) {
    int64_t top = baseline - f->strikeOffset;
    fill(x, top, penX, top + f->strikeThickness, pen.solid);
  }
  x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, kScreenWidth), y1 = std::min<int64_t>(y1, kScreenHeight);
  if (x0 >= x1 || y0 >= y1) return {};
  return PresentRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

TextExtent FontCache::Measure(std::string_view text, const FontRequest* font) {
  SizedFont* f = FontFor(*state_, font);
  if (!f || !f->face) return {};
  int64_t width = TextWidth(*f, DecodeText(text));
  return TextExtent{static_cast<int>(std::min<int64_t>(width, INT32_MAX)), f->cellHeight};
}

bool FontCache::Available() {
  SizedFont* f = FontFor(*state_, nullptr);
  return f && f->face;
}
