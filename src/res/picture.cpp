// Picture: loading from the pack cache, drawing through the blit routines, and the registration
// with the pack that ends still-registered objects when it closes.
#include "res/picture.h"

#include <cstring>

#include "gfx/pixel_layout.h"
#include "pack/pack_library.h"
#include "res/entry_layout.h"

namespace {
// The zero fill and the limit of 15 copied characters guarantee a closing NUL; a null source gives
// an empty name.
void CopyName(char (&to)[16], const char* from) {
  std::memset(to, 0, sizeof to);
  if (from) std::strncpy(to, from, sizeof to - 1);
}
}  // namespace

Picture::Picture(PackLibrary* packs_, const char* entryName_, const char* packName_) : packs(packs_) {
  CopyName(entryName, entryName_);
  CopyName(packName, packName_);
  Register();
}

Picture::~Picture() {
  Picture::Unload();
  // When the pack itself ends the object, DestroyFromPack has already cleared library, so nothing
  // is released here a second time.
  if (library) {
    PackLibrary* from = library;
    library = nullptr;
    from->ReleaseObject(this, packName);
  }
}

void Picture::Register() {
  // A failed registration leaves library null, which lets LoadEntry try again at the next load.
  if (library || SameName(packName, kTgaMarkerPack)) return;
  if (packs && packs->AddObjectWith(this, entryName, packName, &Picture::DestroyFromPack)) library = packs;
}

// A shared base that still has holders survives here unregistered; MaskedPicture::ReleaseBase
// deletes it once the count reaches 0 and library is null.
void Picture::DestroyFromPack(Picture* object) {
  // The pack has already dropped the object from its registry.
  object->library = nullptr;
  if (object->sharedBase && object->holders > 0) return;  // its last masked picture ends it
  delete object;
}

// Members change only on success, so a nullptr leaves nothing to give back. After a non-null
// result the caller must either set loaded or call ReleaseLoadedEntry.
uint8_t* Picture::LoadEntry(uint32_t& size) {
  size = 0;
  if (loaded) return nullptr;
  Register();
  if (!library) return nullptr;
  Pack* p = library->GetPack(packName);
  if (!p) return nullptr;
  uint32_t t = 0;
  uint8_t* data = p->GetEntry(entryName, t, &size);
  if (!data) return nullptr;
  pack = p;
  tag = t;
  entryData = data;
  return data;
}

void Picture::ReleaseLoadedEntry() {
  // A picture read from a TGA file has neither pack nor entryData, so for it only the pointers are
  // dropped.
  if (pack && entryData) pack->ReleaseEntry(entryName);
  entryData = nullptr;
  header = nullptr;
  placement = nullptr;
  palette = nullptr;
  pixels = nullptr;
  ownConverted.Clear();
  loaded = false;
}

bool Picture::ValidPicture(const uint8_t* data, uint32_t size) {
  // Checking the size first keeps the subtraction below from wrapping: an entry of 500 bytes would
  // otherwise seem to have a huge pixel area.
  if (!data || size < kPixelOffset) return false;
  Placement p;
  std::memcpy(&p, data + kPlacementOffset, sizeof p);
  return entry_layout::PixelsFit(p, size - kPixelOffset);
}

void Picture::Load() {
  uint32_t size = 0;
  uint8_t* data = LoadEntry(size);
  if (!data) return;
  if (!ValidPicture(data, size)) {
    ReleaseLoadedEntry();
    return;
  }
  header = data;
  placement = reinterpret_cast<Placement*>(data + kPlacementOffset);
  palette = reinterpret_cast<uint16_t*>(data + kPaletteOffset);
  pixels = data + kPixelOffset;
  // Freshly read data are converted once; every later user of the cached entry gets them so.
  if (tag != 0) entry_layout::ConvertPalette(Owner()->Layout(), palette);
  // The kind is taken from the data because the member tag is 0 for an entry that came from the
  // cache.
  const uint32_t own = entry_layout::TagAt(data);
  if (own == entry_layout::kGlass) {
    drawRoutine = BlitIndexedTransparent;
    hitRoutine = HitIndexed;
  } else if (own == entry_layout::kOpaque || own == entry_layout::kPuzzle) {
    drawRoutine = BlitIndexed;
    hitRoutine = HitRect;
  }
  loaded = true;
}

void Picture::Unload() {
  if (!loaded) return;
  ReleaseLoadedEntry();
}

// The two 8-bit blits are recognised by their address and replaced by 16-bit ones on the looked-up
// copy. Any other routine, or a null from For, falls through to drawRoutine with the palette and
// indices.
void Picture::DrawPlaced(const DrawTarget& to, const Placement& at) {
  const bool opaque = drawRoutine == BlitIndexed;
  if (opaque || drawRoutine == BlitIndexedTransparent) {
    if (const uint16_t* looked = shown->For(palette, pixels, at.width, at.height, to.plain)) {
      if (opaque)
        Blit16(to, at, looked);
      else
        Blit16Transparent(to, at, looked, shown->Spans());
      return;
    }
  }
  drawRoutine(to, at, palette, pixels);
}

void Picture::Draw(const DrawTarget& to) {
  if (loaded && placement && pixels) DrawPlaced(to, *placement);
}

void Picture::DrawAt(const DrawTarget& to, int px, int py) {
  if (!loaded || !placement || !palette || !pixels) return;
  Placement at = *placement;
  // The offset is taken off because the visible corner is x + offsetX: for px 100 and offsetX 10,
  // x becomes 90. Only the local copy changes, not the shared placement.
  at.x = px - at.offsetX;
  at.y = py - at.offsetY;
  DrawPlaced(to, at);
}

Picture* Picture::HitTest(int px, int py) {
  if (!loaded || !placement || !pixels) return nullptr;
  return hitRoutine(px, py, *placement, palette, pixels) ? this : nullptr;
}

// Writes into the cached entry's placement, so it needs a loaded object; the offset is subtracted
// as in DrawAt.
void Picture::MoveTo(int px, int py) {
  if (!loaded || !placement || !pixels) return;
  placement->x = px - placement->offsetX;
  placement->y = py - placement->offsetY;
}

void Picture::MoveBy(int dx, int dy) {
  if (!loaded || !placement || !pixels) return;
  placement->x += dx;
  placement->y += dy;
}
