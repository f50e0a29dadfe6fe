// Manifest kind "picture": a palette PNG as a picture entry ("fon0", "fons" or "gla0").
#include "packlib/manifest.h"
#include "packlib/picture_entry.h"
#include "pack/pack.h"

namespace {
// Checks the line's keys and tag before opening any file, then reads the position and the palette
// image and hands the finished entry to the writer. Each helper sets the error itself, so a chain
// of tests stops at the first failure and keeps its message.
bool AddPicture(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = 0;
  if (!item.OnlyKeys({"tag", "file", "x", "y", "ox", "oy"}, error) || !item.Tag("tag", tag, error)) return false;
  if (tag != MakeTag("fon0") && tag != MakeTag("fons") && tag != MakeTag("gla0")) {
    error = "a picture's tag is fon0, fons or gla0";
    return false;
  }
  Placement p;
  std::string path;
  PalettePng image;
  if (!ManifestPlacement(item, p, error) || !item.File("file", path, error) || !ReadPalettePng(path, image, error))
    return false;
  // ManifestPlacement fills in only the position, so the size must come from the image before the
  // entry is built.
  p.width = image.width;
  p.height = image.height;
  return AddItemEntry(item, writer, tag, MakePictureEntry(tag, p, image.palette565, image.pixels), error);
}
}  // namespace

extern const ManifestKind kManifestKind_picture = {
    "picture", AddPicture, "picture NAME tag=fon0|fons|gla0 file=IMAGE.png [x=0 y=0 ox=0 oy=0]"};
