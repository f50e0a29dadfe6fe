// Manifest kind "animation": palette PNGs as the frames of an "ani0" entry. Each frame is a block
// in the picture layout with tag "gla0" (colour 0 transparent); the descriptor that lists them
// follows the blocks.
#include "packlib/entry_bytes.h"
#include "packlib/manifest.h"
#include "packlib/picture_entry.h"
#include "pack/pack.h"

namespace {
// The game refuses animations with more frames than this.
constexpr size_t kMaxFrames = 1024;

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

bool AddAnimation(const ManifestItem& item, PackWriter& writer, std::string& error) {
  Placement place;
  if (!item.OnlyKeys({"frames", "x", "y", "ox", "oy"}, error) || !ManifestPlacement(item, place, error)) return false;
  if (item.Get("frames").empty()) {
    error = "missing frames=";
    return false;
  }
  const std::vector<std::string> files = SplitCommas(item.Get("frames"));
  if (files.size() > kMaxFrames) {
    error = "more than " + std::to_string(kMaxFrames) + " frames";
    return false;
  }
  // Read every frame before adding any block, so that a bad frame leaves the pack untouched.
  std::vector<PalettePng> frames(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].empty()) {
      error = "frame " + std::to_string(i) + " has no file name";
      return false;
    }
    if (!ReadPalettePng(item.Resolve(files[i]), frames[i], error)) return false;
  }
  std::vector<uint8_t> descriptor(8, 0);
  Append32(descriptor, static_cast<uint32_t>(frames.size()));
  for (const PalettePng& frame : frames) {
    Placement p = place;
    p.width = frame.width;
    p.height = frame.height;
    if (!AppendBlock(writer, MakePictureEntry(MakeTag("gla0"), p, frame.palette565, frame.pixels), descriptor, error))
      return false;
  }
  return AddItemEntry(item, writer, MakeTag("ani0"), descriptor, error);
}
}  // namespace

extern const ManifestKind kManifestKind_animation = {
    "animation", AddAnimation, "animation NAME frames=A.png,B.png,... [x=0 y=0 ox=0 oy=0]"};
