// `tessaro-pack pictures OUT.yav IMAGE...`: players' photos as a picture pack. Each image is
// cropped to fill 752 x 564 around its centre, resized, reduced to 256 colours with dithering and
// stored as a "fons" entry named after its file. One unreadable image stops the whole run before
// anything is written, so a half-made pack never replaces a good one.
#include <cstdio>
#include <set>

#include "command.h"
#include "pack/pack_writer.h"
#include "photos/photo_import.h"

namespace {

int Run(const std::vector<std::string>& args);

}  // namespace

extern const PackCommand kPackCommand_pictures = {
    "pictures", Run, "pictures OUT.yav IMAGE...   puzzle pictures from photos (JPEG, PNG, TGA, BMP, GIF, ...)"};

namespace {

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage(kPackCommand_pictures);
  PackWriter pack;
  std::set<std::string> names;
  picture_previews::PreviewTableWriter previews;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name, error;
    if (!imaging::AddPhotoEntry(pack, args[i], names, name, error, &previews))
      return Fail(args[i] + ": " + error + "; no pack written");
    std::printf("%s -> \"%s\"\n", args[i].c_str(), name.c_str());
  }
  if (!previews.WriteTo(pack) || !pack.Write(args[0])) return Fail("cannot write " + args[0] + (pack.Error().empty() ? "" : ": " + pack.Error()));
  std::printf("%s: %zu pictures\n", args[0].c_str(), names.size());
  return 0;
}

}  // namespace
