// MaskedPicture: a region of a full-screen base picture, cut out by a one-bit mask ("bitm"
// entry). It draws the base picture's pixels where its mask bit is 0, moved by a drawing offset.
// Masked pictures on the same base share one base object.
#pragma once

#include <cstdint>

#include "res/picture.h"

class MaskedPicture : public Picture {
 public:
  MaskedPicture(PackLibrary* packs, const char* entryName, const char* packName) : Picture(packs, entryName, packName) {}
  // Unloads, then lets go of the base picture.
  ~MaskedPicture() override;

  void Draw(const DrawTarget& to) override;
  // Unloads the shared base as well: every masked picture on it stops drawing until one of them
  // is loaded again.
  void Unload() override;
  // True where the mask bit is 0.
  Picture* HitTest(int px, int py) override;
  void Load() override;

  // Where the drawing lands relative to the region's own place; no other effect.
  void SetDrawOffset(int x, int y) {
    drawOffsetX = x;
    drawOffsetY = y;
  }
  int DrawOffsetX() const { return drawOffsetX; }
  int DrawOffsetY() const { return drawOffsetY; }
  Picture* Base() const { return base; }
  uint32_t MaskStride() const { return maskStride; }
  const uint8_t* Mask() const { return loaded ? mask : nullptr; }

  static constexpr uint32_t kStrideOffset = 32;
  static constexpr uint32_t kBaseNameOffset = 36;
  static constexpr uint32_t kMaskOffset = 52;

 private:
  // The mask bit of (px, py), true for a pixel of the region; (px, py) inside the rectangle.
  bool InRegion(int px, int py) const;
  void AcquireBase(const char* name);
  void ReleaseBase();

  Picture* base = nullptr;
  int32_t drawOffsetX = 0;
  int32_t drawOffsetY = 0;
  uint32_t maskStride = 0;
  uint8_t* mask = nullptr;
};
