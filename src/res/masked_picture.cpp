// MaskedPicture: loading with every field of the mask entry checked, the shared base picture,
// and drawing clipped so that neither the base picture nor the surface is left, drawing offset
// included.
#include "res/masked_picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/damage.h"
#include "pack/bytes.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "res/entry_layout.h"

namespace {

// Drawing walks the mask rows at the width padded to 32 bits, whatever stride the entry stores.
uint32_t DrawStride(int32_t width) { return (static_cast<uint32_t>(width) + 31) / 32 * 4; }
}  // namespace

MaskedPicture::~MaskedPicture() {
  MaskedPicture::Unload();
  ReleaseBase();
}

void MaskedPicture::Load() {
  uint32_t size = 0;
  uint8_t* data = LoadEntry(size);
  if (!data) return;
  Placement at;
  bool ok = size >= kMaskOffset;
  char baseName[16] = {};
  if (ok) {
    std::memcpy(&at, data + kPlacementOffset, sizeof at);
    const uint32_t stride = ReadLe32(data + kStrideOffset);
    const uint8_t* name = data + kBaseNameOffset;
    // The hit test steps rows by the stored stride, the drawing by the padded width: both must fit.
    ok = entry_layout::SaneCoordinates(at) && stride >= (static_cast<uint32_t>(at.width) + 7) / 8 &&
         static_cast<uint64_t>(std::max(stride, DrawStride(at.width))) * static_cast<uint64_t>(at.height) <=
             size - kMaskOffset &&
         std::memchr(name, 0, 16) != nullptr;
    if (ok) {
      std::memcpy(baseName, name, 16);
      ok = IsPlainName(baseName);
    }
  }
  if (!ok) {
    ReleaseLoadedEntry();
    return;
  }
  header = data;
  placement = reinterpret_cast<Placement*>(data + kPlacementOffset);
  maskStride = ReadLe32(data + kStrideOffset);
  mask = data + kMaskOffset;
  AcquireBase(baseName);
  if (base && !base->IsLoaded()) base->Load();
  drawRoutine = DrawNothing;
  loaded = true;
}

void MaskedPicture::AcquireBase(const char* name) {
  if (base && SameName(base->EntryName(), name)) return;
  ReleaseBase();
  PackLibrary* lib = Owner();
  if (!lib) return;
  if (Picture* found = lib->FindObject(name, packName)) {
    if (found->sharedBase) {
      ++found->holders;
      base = found;
      return;
    }
    // Some screen's own object on that entry: it is not ours to keep alive.
    lib->ReleaseObject(found, packName);
  }
  Picture* made = new (std::nothrow) Picture(lib, name, packName);
  if (!made) return;
  made->sharedBase = true;
  made->holders = 1;
  base = made;
}

void MaskedPicture::ReleaseBase() {
  Picture* b = base;
  if (!b) return;
  base = nullptr;
  b->Unload();
  --b->holders;
  if (b->library && b->library->ReleaseObject(b, b->packName) == 0) b->library = nullptr;
  // Still registered with no holder: someone else counts a use, and the pack ends it on closing.
  if (b->holders <= 0 && !b->library) delete b;
}

void MaskedPicture::Unload() {
  if (!loaded) return;
  if (base) base->Unload();
  mask = nullptr;
  maskStride = 0;
  Picture::Unload();
}

bool MaskedPicture::InRegion(int px, int py) const {
  const int x0 = placement->x + placement->offsetX;
  const int y0 = placement->y + placement->offsetY;
  const size_t column = static_cast<size_t>(px - x0);
  const uint8_t byte = mask[static_cast<size_t>(py - y0) * maskStride + column / 8];
  return ((byte >> (7 - column % 8)) & 1) == 0;
}

Picture* MaskedPicture::HitTest(int px, int py) {
  if (!loaded || !base || !base->IsLoaded() || !placement || !mask) return nullptr;
  if (!HitRect(px, py, *placement, nullptr, nullptr)) return nullptr;
  return InRegion(px, py) ? this : nullptr;
}

void MaskedPicture::Draw(const DrawTarget& to) {
  if (!loaded || !base || !base->IsLoaded() || !placement || !mask) return;
  uint16_t* surface = to.pixels;
  const uint16_t* basePalette = base->GetPalette();
  const uint8_t* basePixels = base->GetPixels();
  if (!surface || !basePalette || !basePixels) return;
  const int baseW = base->Width();
  const int baseH = base->Height();
  const int x0 = placement->x + placement->offsetX;
  const int y0 = placement->y + placement->offsetY;
  const long long dx = drawOffsetX;
  const long long dy = drawOffsetY;
  // Screen columns and rows that lie on the screen, on the base picture, and whose destination
  // after the drawing offset lies on the screen too.
  const long long left = std::max({static_cast<long long>(x0), 0LL, -dx});
  const long long top = std::max({static_cast<long long>(y0), 0LL, -dy});
  const long long right = std::min({static_cast<long long>(x0) + placement->width - 1, kScreenWidth - 1LL, baseW - 1LL, kScreenWidth - 1 - dx});
  const long long bottom = std::min({static_cast<long long>(y0) + placement->height - 1, kScreenHeight - 1LL, baseH - 1LL, kScreenHeight - 1 - dy});
  if (left > right || top > bottom) return;
  NoteDrawn(to, left + dx, top + dy, right + dx + 1, bottom + dy + 1);
  for (long long y = top; y <= bottom; ++y) {
    const uint8_t* maskRow = mask + static_cast<size_t>(y - y0) * DrawStride(placement->width);
    const uint8_t* src = basePixels + static_cast<size_t>(y) * baseW;
    uint16_t* dst = surface + static_cast<size_t>(y + dy) * kScreenWidth;
    for (long long x = left; x <= right; ++x) {
      const size_t column = static_cast<size_t>(x - x0);
      if (((maskRow[column >> 3] >> (7 - (column & 7))) & 1) == 0) dst[x + dx] = basePalette[src[x]];
    }
  }
}
