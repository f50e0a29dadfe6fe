// Manifest kind "mask": a "bitm" entry, a region of a base picture cut out by a one-bit mask drawn
// as a PNG (dark pixels are the region).
#include <cstring>

#include "packlib/entry_bytes.h"
#include "packlib/grey_png.h"
#include "packlib/manifest.h"
#include "pack/pack.h"

namespace {
// Regions cover at most the screen in practice; this keeps a stray huge PNG out of memory.
constexpr int64_t kMaxMaskPixels = 16 << 20;

// A pixel belongs to the region when it is opaque and dark.
bool InRegion(const GreyPng& image, int x, int y) { return image.Alpha(x, y) >= 128 && image.Grey(x, y) < 128; }

bool AddMask(const ManifestItem& item, PackWriter& writer, std::string& error) {
  Placement p;
  if (!item.OnlyKeys({"base", "file", "x", "y", "ox", "oy"}, error) || !ManifestPlacement(item, p, error)) return false;
  const std::string base = item.Get("base");
  if (base.empty()) {
    error = "missing base=";
    return false;
  }
  if (!IsPlainName(base.c_str()) || base.size() != std::strlen(base.c_str())) {
    error = "base=" + base + " is not an entry name (1 to 15 characters, no '/', '\\' or \"..\")";
    return false;
  }
  std::string path;
  GreyPng image;
  if (!item.File("file", path, error) || !ReadGreyPng(path, kMaxMaskPixels, image, error)) return false;
  p.width = image.width;
  p.height = image.height;

  // The game steps mask rows by whole 32-bit words.
  const uint32_t stride = static_cast<uint32_t>((image.width + 31) / 32 * 4);
  std::vector<uint8_t> entry(8, 0);
  for (int32_t v : {p.x, p.y, p.offsetX, p.offsetY, p.width, p.height}) Append32(entry, static_cast<uint32_t>(v));
  Append32(entry, stride);
  char name[16] = {};
  std::memcpy(name, base.data(), base.size());
  entry.insert(entry.end(), name, name + sizeof name);
  // Bit 0 is the region, most significant bit first; padding bits lie outside it.
  for (int y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row(stride, 0xFF);
    for (int x = 0; x < image.width; ++x)
      if (InRegion(image, x, y)) row[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
    entry.insert(entry.end(), row.begin(), row.end());
  }
  return AddItemEntry(item, writer, MakeTag("bitm"), entry, error);
}
}  // namespace

extern const ManifestKind kManifestKind_mask = {"mask", AddMask,
                                                "mask NAME base=ENTRY file=MASK.png [x=0 y=0 ox=0 oy=0]"};
