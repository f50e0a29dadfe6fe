// Colour reduction of true-colour pictures for the puzzle, with libimagequant and full dithering.
#include "res/puzzle_palette.h"

#include <libimagequant.h>

#include <memory>
#include <new>

namespace {

// Nearest 5-6-5 colour, with black kept opaque.
uint16_t Stored565(int r, int g, int b) {
  const uint16_t c = static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
  return ReadsAsTransparent(c) ? kOpaqueBlack : c;
}

}  // namespace

bool ReduceToPuzzlePalette(const uint8_t* rgb, int width, int height, uint8_t* indices, uint16_t* palette) {
  if (!rgb || !indices || !palette || width <= 0 || height <= 0) return false;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> rgba(new (std::nothrow) uint8_t[n * 4]);
  if (!rgba) return false;
  for (size_t i = 0; i < n; ++i) {
    rgba[i * 4] = rgb[i * 3];
    rgba[i * 4 + 1] = rgb[i * 3 + 1];
    rgba[i * 4 + 2] = rgb[i * 3 + 2];
    rgba[i * 4 + 3] = 255;
  }

  liq_attr* attr = liq_attr_create();
  if (!attr) return false;
  liq_set_max_colors(attr, 254);
  // Speed 5 gives the same picture as the slower settings here in a third of the time.
  liq_set_speed(attr, 5);
  // Colours end up in 5-6-5: finer steps than that are not worth palette entries.
  liq_set_min_posterization(attr, 2);
  liq_image* image = liq_image_create_rgba(attr, rgba.get(), width, height, 0);
  liq_result* result = nullptr;
  bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
  if (ok) {
    liq_set_dithering_level(result, 1.0f);
    ok = liq_write_remapped_image(result, image, indices, n) == LIQ_OK;
  }
  if (ok) {
    const liq_palette* pal = liq_get_palette(result);
    const unsigned count = pal->count < 254 ? pal->count : 254;
    palette[0] = 0;
    palette[1] = kPuzzleOutlineColour;
    for (unsigned i = 0; i < 254; ++i) {
      const liq_color c = pal->entries[i < count ? i : 0];
      palette[i + 2] = Stored565(c.r, c.g, c.b);
    }
    for (size_t i = 0; i < n; ++i) indices[i] = static_cast<uint8_t>((indices[i] < count ? indices[i] : 0) + 2);
  }
  if (result) liq_result_destroy(result);
  if (image) liq_image_destroy(image);
  liq_attr_destroy(attr);
  return ok;
}
