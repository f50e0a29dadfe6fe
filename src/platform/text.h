// The text rasterizer: draws a byte string into the 800 x 600 16-bit back buffer. Bytes are UTF-8
// when they form valid UTF-8, otherwise Windows-1251. Nothing is written outside the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"

struct FontRequest {
  const char* face = "";  // a face name such as "Times New Roman Cyr"
  int height = 16;        // character cell height in pixels
  int width = 8;          // average character width in pixels (0 = the face's own proportions)
  int weight = 400;       // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

struct TextSurface {
  uint16_t* pixels = nullptr;  // 800 x 600, stride 800
  PixelMasks masks;
};

// Width of the text's cell in pixels and its height (one line).
struct TextExtent {
  int width = 0;
  int height = 0;
};

// The fonts and glyphs made so far, owned by whoever draws text. The font library is opened on
// first use.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Colours are references 0x00BBGGRR. With `opaque` the text's cell is first filled with
  // `backColour`. `font` null means the default interface font: a bold sans of about 16 pixels
  // line height. (x, y) is the top-left corner of the text's cell. Returns the box of the surface
  // that it may have written (empty when nothing).
  PresentRect Rasterize(const TextSurface& surface, int x, int y, std::string_view text, const FontRequest* font,
                        uint32_t colour, bool opaque, uint32_t backColour);
  TextExtent Measure(std::string_view text, const FontRequest* font);
  // True when the rasterizer found fonts to draw with (fontconfig and FreeType are usable).
  bool Available();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
