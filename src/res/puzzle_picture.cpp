// PuzzlePicture loading: a pack picture as any Picture, or a TGA file reduced to a puzzle palette.
#include "res/puzzle_picture.h"

#include <algorithm>
#include <new>
#include <string>

#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "res/puzzle_palette.h"

PuzzlePicture::~PuzzlePicture() {
  Picture::Unload();
  tga.Free();
}

bool PuzzlePicture::FromTga() const { return SameName(packName, kTgaMarkerPack); }

bool PuzzlePicture::LoadTga() {
  // A plain name only: the file is looked up beside the executable and nowhere else.
  if (!IsPlainName(entryName)) return false;
  const std::string path = (Owner() ? Owner()->BaseDirectory() : std::string()) + entryName;
  const PixelLayout fallback;
  const PixelLayout& layout = Owner() ? Owner()->Layout() : fallback;
  if (!tga.Read(path.c_str(), layout) || !tga.rgb) return false;
  const size_t n = static_cast<size_t>(tga.Width()) * static_cast<size_t>(tga.Height());
  std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[n]);
  uint16_t reduced[256];
  if (!indices || !ReduceToPuzzlePalette(tga.rgb.get(), tga.Width(), tga.Height(), indices.get(), reduced)) {
    tga.Free();
    return false;
  }
  // The reduction needed the full colours; the picture keeps only its indices.
  tga.rgb.reset();
  std::copy(reduced, reduced + 256, tgaPalette);
  PaletteToDisplayLayout(layout, tgaPalette);
  tgaIndices = std::move(indices);
  header = nullptr;
  placement = &tga.placement;
  palette = tgaPalette;
  pixels = tgaIndices.get();
  drawRoutine = BlitIndexed;
  hitRoutine = HitRect;
  tag = 0;
  return true;
}

void PuzzlePicture::Load() {
  if (loaded) return;
  if (FromTga()) {
    if (!LoadTga()) return;
    loaded = true;
  } else {
    Picture::Load();
  }
  MoveTo(kTableX, kTableY);
}
