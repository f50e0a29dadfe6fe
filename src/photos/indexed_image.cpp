// Colour reduction under the palette rules, the picture-entry layout and PNG output.
#include "photos/indexed_image.h"

#include <libimagequant.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "pack/bytes.h"
#include "platform/files.h"

// libimagequant reduces colours with an OpenMP team; libgomp comes with it. Weak, so that a build
// whose quantizer has no OpenMP still links, and then there is no team to size.
extern "C" void omp_set_num_threads(int threads) __attribute__((weak));

namespace imaging {

// An unresolved weak function has a null address, so the test keeps a build without OpenMP from
// calling through it. A count of zero or less leaves the team size as it was.
void SetQuantizerThreads(int threads) {
  if (omp_set_num_threads && threads > 0) omp_set_num_threads(threads);
}

namespace {
// PNG output through a descriptor of the file services.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<ReplacedFile*>(png_get_io_ptr(png))->Write(data, length);
}
// libpng needs some flush function here: given a null one, it would fall back to its default,
// which treats the io pointer as a stdio FILE.
void PngFlush(png_structp) {}

// Runs libimagequant on `rgba` with at most `colours` colours; returns false when it fails.
bool Quantize(const RgbaImage& image, const std::vector<uint8_t>& rgba, int colours, float dither, int speed,
              std::vector<liq_color>& palette, std::vector<uint8_t>& indices) {
  liq_attr* attr = liq_attr_create();
  if (!attr) return false;
  liq_set_max_colors(attr, colours);
  liq_set_speed(attr, speed);
  // Only the size comes from `image`. The pixels are the caller's prepared copy, which
  // libimagequant reads in place, so `rgba` must outlive `img`.
  liq_image* img = liq_image_create_rgba(attr, rgba.data(), image.width, image.height, 0);
  liq_result* res = nullptr;
  bool ok = img && liq_image_quantize(img, attr, &res) == LIQ_OK;
  if (ok) {
    liq_set_dithering_level(res, dither);
    indices.assign(static_cast<size_t>(image.width) * image.height, 0);
    ok = liq_write_remapped_image(res, img, indices.data(), indices.size()) == LIQ_OK;
    // Fetched after remapping, which may still refine the colours, and copied because the result
    // object owns the entries.
    const liq_palette* pal = liq_get_palette(res);
    palette.assign(pal->entries, pal->entries + pal->count);
  }
  if (res) liq_result_destroy(res);
  if (img) liq_image_destroy(img);
  liq_attr_destroy(attr);
  return ok;
}

}  // namespace

// Tests the colour as both layouts would show it. For example 0x0020 has only the lowest green bit
// set: visible in 5-6-5, but 0 in 5-5-5, so it counts as transparent.
bool ReadsAsTransparent(uint16_t c) {
  // 5-6-5 shows 0 only for 0; 5-5-5 drops the lowest green bit.
  return (c >> 11) == 0 && ((c >> 6) & 0x1F) == 0 && (c & 0x1F) == 0;
}

// Rounds each channel to its 5 or 6 bits: (40, 32, 24) gives 5, 8 and 3, packed as 0x2903. A dark
// colour such as (0, 4, 0) rounds to 0x0020 and is replaced, so that an opaque pixel never
// vanishes.
uint16_t StoredColour(int r, int g, int b) {
  uint16_t c = static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
  return ReadsAsTransparent(c) ? kOpaqueBlack : c;
}

uint16_t PieceOutlineColour() { return StoredColour(40, 32, 24); }

// Index 0 is kept for transparent pixels and colours fill 1 to 255. When the quantizer fails, the
// result has its size but no pixels.
IndexedImage QuantizeArt(const RgbaImage& image, float dither) {
  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  // Glass pictures know only opaque and transparent: settle each pixel first.
  std::vector<uint8_t> rgba = image.rgba;
  bool anyClear = false;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i + 3] < 128) {
      std::memset(&rgba[i], 0, 4);
      anyClear = true;
    } else {
      rgba[i + 3] = 255;
    }
  }
  std::vector<liq_color> palette;
  std::vector<uint8_t> indices;
  // With clear pixels present, one of the 256 colours can be the transparent one, which maps to
  // index 0 and leaves 255 for the rest.
  if (!Quantize(image, rgba, anyClear ? 256 : 255, dither, kContentSpeed, palette, indices)) return out;
  std::array<uint8_t, 256> map{};
  int next = 1;
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i].a < 128 || next > 255) {
      map[i] = 0;
    } else {
      map[i] = static_cast<uint8_t>(next);
      out.palette[next++] = StoredColour(palette[i].r, palette[i].g, palette[i].b);
    }
  }
  out.pixels.resize(indices.size());
  // The settled alpha decides, not the quantizer's index, so a clear pixel stays 0 even if it was
  // matched to an opaque colour.
  for (size_t i = 0; i < indices.size(); ++i) out.pixels[i] = rgba[i * 4 + 3] < 128 ? 0 : map[indices[i]];
  // An opaque pixel must never land on the transparent index.
  for (size_t i = 0; i < indices.size(); ++i)
    if (out.pixels[i] == 0 && rgba[i * 4 + 3] >= 128) out.pixels[i] = 1;
  return out;
}

// Every pixel becomes opaque. Entries 0 and 1 are reserved for transparent and the outline, so the
// quantizer gets 254 colours and its indices move up by 2: 253 becomes 255, the last that fits a
// byte.
IndexedImage QuantizePuzzlePicture(const RgbaImage& image, uint16_t outlineColour, int speed) {
  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  std::vector<uint8_t> rgba = image.rgba;
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  std::vector<liq_color> palette;
  std::vector<uint8_t> indices;
  if (!Quantize(image, rgba, 254, 1.0f, speed, palette, indices)) return out;
  out.palette[0] = 0;
  out.palette[1] = ReadsAsTransparent(outlineColour) ? kOpaqueBlack : outlineColour;
  for (size_t i = 0; i < palette.size() && i < 254; ++i)
    out.palette[i + 2] = StoredColour(palette[i].r, palette[i].g, palette[i].b);
  // Unused entries repeat the first picture colour; with 100 colours these are 102 to 255.
  for (size_t i = palette.size() + 2; i < 256; ++i) out.palette[i] = out.palette[2];
  out.pixels.resize(indices.size());
  for (size_t i = 0; i < indices.size(); ++i) out.pixels[i] = static_cast<uint8_t>(indices[i] + 2);
  return out;
}

// The header takes 544 bytes: 4 of tag, 4 of zero, 24 of layout and 512 of palette, each colour
// low byte first. The size written is the layout's, not the image's.
std::vector<uint8_t> PictureEntryBytes(const char tag[4], const Layout& l, const IndexedImage& image) {
  std::vector<uint8_t> out;
  out.reserve(544 + image.pixels.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
  Append32(out, 0);
  for (int32_t v : {l.x, l.y, l.offsetX, l.offsetY, l.width, l.height}) Append32(out, static_cast<uint32_t>(v));
  for (uint16_t c : image.palette) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

RgbaImage Expand(const IndexedImage& image, bool colourZeroTransparent) {
  RgbaImage out(image.width, image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint16_t c = image.palette[image.pixels[i]];
    uint8_t* p = &out.rgba[i * 4];
    p[0] = static_cast<uint8_t>(((c >> 11) & 31) * 255 / 31);
    p[1] = static_cast<uint8_t>(((c >> 5) & 63) * 255 / 63);
    p[2] = static_cast<uint8_t>((c & 31) * 255 / 31);
    // Transparency goes by the colour value, not the index, so any entry holding 0 turns clear.
    p[3] = (colourZeroTransparent && c == 0) ? 0 : 255;
  }
  return out;
}

bool WritePng(const std::string& path, const RgbaImage& image) {
  ReplacedFile sink;
  if (!sink.Open(path)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any later call jumps back to this test, which then frees both structures.
  // `png` is checked first because setjmp needs its jump buffer.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;  // the new file is abandoned
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<uint8_t*>(image.At(0, y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return sink.Commit();
}

}  // namespace imaging
