// GlassPicture loading: the palette and pixels are used only from a "gla0" entry.
#include "res/glass_picture.h"

#include "pack/pack_library.h"
#include "res/entry_layout.h"

GlassPicture::~GlassPicture() = default;

void GlassPicture::Load() {
  uint32_t size = 0;
  uint8_t* data = LoadEntry(size);
  if (!data) return;
  Placement at;
  // The tag is read only once four bytes are known to exist; any other tag needs no more than a
  // whole placement.
  const bool glass = size >= 4 && entry_layout::TagAt(data) == entry_layout::kGlass;
  if (size < kPlacementOffset + sizeof at || (glass && !ValidPicture(data, size))) {
    ReleaseLoadedEntry();
    return;
  }
  header = data;
  placement = reinterpret_cast<Placement*>(data + kPlacementOffset);
  // Without the glass tag, palette and pixels stay null, so drawing and hit tests return early
  // although the object counts as loaded.
  if (glass) {
    palette = reinterpret_cast<uint16_t*>(data + kPaletteOffset);
    pixels = data + kPixelOffset;
    if (tag != 0) entry_layout::ConvertPalette(Owner()->Layout(), palette);
  }
  drawRoutine = BlitIndexedTransparent;
  hitRoutine = HitIndexed;
  loaded = true;
}
