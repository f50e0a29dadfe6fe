// Manifest kind "picture": a palette PNG as a picture entry ("fon0", "fons" or "gla0").
#include "packlib/manifest.h"
#include "packlib/picture_entry.h"
#include "pack/pack.h"

namespace {
bool AddPicture(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = 0;
  if (!item.OnlyKeys({"tag", "file", "x", "y", "ox", "oy"}, error) || !item.Tag("tag", tag, error)) return false;
  if (tag != MakeTag("fon0") && tag != MakeTag("fons") && tag != MakeTag("gla0")) {
    error = "a picture's tag is fon0, fons or gla0";
    return false;
  }
  Placement p;
  const struct {
    const char* key;
    int32_t* field;
  } fields[] = {{"x", &p.x}, {"y", &p.y}, {"ox", &p.offsetX}, {"oy", &p.offsetY}};
  for (const auto& f : fields) {
    int64_t v = 0;
    if (item.Has(f.key) && !item.Int(f.key, v, error)) return false;
    if (v < INT32_MIN || v > INT32_MAX) {
      error = std::string(f.key) + "= out of range";
      return false;
    }
    *f.field = static_cast<int32_t>(v);
  }
  if (!item.Has("file")) {
    error = "missing file=";
    return false;
  }
  PalettePng image;
  if (!ReadPalettePng(item.Path("file"), image, error)) return false;
  p.width = image.width;
  p.height = image.height;
  if (!writer.AddEntry(item.name, tag, MakePictureEntry(tag, p, image.palette565, image.pixels))) {
    error = writer.Error();
    return false;
  }
  return true;
}
}  // namespace

extern const ManifestKind kManifestKind_picture = {
    "picture", AddPicture, "picture NAME tag=fon0|fons|gla0 file=IMAGE.png [x=0 y=0 ox=0 oy=0]"};
