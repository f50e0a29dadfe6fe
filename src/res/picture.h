// Picture: a named picture entry of a named pack that can be loaded, drawn, hit-tested, moved and
// unloaded; the base of every resource object. Objects on the same entry share its cached data,
// so moving one moves them all.
#pragma once

#include <cstdint>

#include "gfx/blit.h"
#include "res/converted_pixels.h"

class Pack;
class PackLibrary;

// The pack name that stands for "read the entry name as a TGA file" (PuzzlePicture); objects with
// it belong to no pack.
constexpr const char kTgaMarkerPack[] = "framtga";

class Picture {
 public:
  // The picture entry layout: tag, 4 bytes, Placement, 256 5-6-5 colours, then the pixels.
  static constexpr uint32_t kPlacementOffset = 8;
  static constexpr uint32_t kPaletteOffset = 32;
  static constexpr uint32_t kPixelOffset = 544;

  // Copies the names (at most 15 characters each; longer ones are cut) and registers with the
  // pack in `packs`, opening it if needed; an object whose pack cannot be opened (or without a
  // library) stays unregistered.
  Picture(PackLibrary* packs, const char* entryName, const char* packName);
  // Unloads and leaves the registry.
  virtual ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Draws into `to` with its top-left at (px, py) without moving.
  virtual void DrawAt(const DrawTarget& to, int px, int py);
  virtual void Draw(const DrawTarget& to);
  virtual void Unload();
  // This object when (px, py) is on it, else nullptr.
  virtual Picture* HitTest(int px, int py);
  // Does nothing when already loaded; a missing or damaged entry leaves the object unloaded.
  virtual void Load();

  void MoveTo(int px, int py);
  void MoveBy(int dx, int dy);

  bool IsLoaded() const { return loaded; }
  // Into the loaded data; nullptr while unloaded.
  Placement* GetPlacement() const { return loaded ? placement : nullptr; }
  const uint16_t* GetPalette() const { return loaded ? palette : nullptr; }
  const uint8_t* GetPixels() const { return loaded ? pixels : nullptr; }
  int Width() const { return GetPlacement() ? placement->width : 0; }
  int Height() const { return GetPlacement() ? placement->height : 0; }
  const char* EntryName() const { return entryName; }
  const char* PackName() const { return packName; }
  // The entry's tag when this object read it from the file, 0 when it came from the cache.
  uint32_t Tag() const { return tag; }
  Pack* GetPackObject() const { return pack; }
  DrawRoutine GetDrawRoutine() const { return drawRoutine; }
  HitRoutine GetHitRoutine() const { return hitRoutine; }
  // Bytes held by the looked-up copy of what is shown (0 until the first draw and once unloaded).
  size_t ConvertedBytes() const { return shown->Bytes(); }

 protected:
  // The shared first step of every Load: the entry's data and size, or nullptr (then nothing is
  // held). Registers the object first when it is not yet.
  uint8_t* LoadEntry(uint32_t& size);
  // Gives the entry back; clears the data pointers and the loaded flag.
  void ReleaseLoadedEntry();
  // True when `size` bytes at `data` hold a picture entry whose pixels fit.
  static bool ValidPicture(const uint8_t* data, uint32_t size);
  // The library the object was made with.
  PackLibrary* Owner() const { return packs; }
  // Draws at `at` with the draw routine's effect; the two 8-bit blits go through the looked-up
  // copy of the pixels.
  void DrawPlaced(const DrawTarget& to, const Placement& at);
  // The copy DrawPlaced uses; an Animation points it at its current frame's, nullptr gives back
  // the object's own.
  void ShowConverted(ConvertedPixels* copy) { shown = copy ? copy : &ownConverted; }

  uint32_t tag = 0;
  char entryName[16];
  Pack* pack = nullptr;
  bool loaded = false;
  char packName[16];
  uint8_t* entryData = nullptr;
  uint8_t* header = nullptr;
  Placement* placement = nullptr;
  uint16_t* palette = nullptr;
  uint8_t* pixels = nullptr;
  DrawRoutine drawRoutine = DrawNothing;
  HitRoutine hitRoutine = HitNothing;

 private:
  friend class MaskedPicture;
  void Register();
  // Called by a pack that closes while the object is still registered.
  static void DestroyFromPack(Picture* object);

  PackLibrary* packs;              // given by whoever made the object, or nullptr
  PackLibrary* library = nullptr;  // where it is registered (packs); nullptr when it is not
  ConvertedPixels ownConverted;
  ConvertedPixels* shown = &ownConverted;
  // A base picture shared by masked pictures: they end it when the last of them lets go.
  bool sharedBase = false;
  int holders = 0;
};
