// PuzzlePicture: the picture a puzzle is cut from, placed at (40, 28) on the table. It comes from
// a pack entry, or, when its pack name is the marker "framtga", from the TGA file beside the
// executable that its entry name names; a TGA picture is reduced to the 256 colours a puzzle
// needs (index 0 colour 0, index 1 the piece outline).
#pragma once

#include <cstdint>
#include <memory>

#include "res/picture.h"
#include "res/tga_image.h"

class PuzzlePicture : public Picture {
 public:
  static constexpr int kTableX = 40;
  static constexpr int kTableY = 28;

  PuzzlePicture(PackLibrary* packs, const char* entryName, const char* packName) : Picture(packs, entryName, packName) {}
  ~PuzzlePicture() override;

  void Load() override;

  bool FromTga() const;
  const TgaImage& Image() const { return tga; }

 private:
  // Reads the TGA file and reduces it; false leaves the object unloaded.
  bool LoadTga();

  TgaImage tga;
  std::unique_ptr<uint8_t[]> tgaIndices;
  uint16_t tgaPalette[256] = {};
};
