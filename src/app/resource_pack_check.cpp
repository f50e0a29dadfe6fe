// Checking every entry of the game's own pack against its digests, before the game starts.
#include "app/resource_pack_check.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/resource_set.h"
#include "pack/pack.h"
#include "pack/pack_digests.h"
#include "platform/files.h"
#include "puzzle/cut_choices.h"

namespace {
// Far above what the game's own pack holds; a file larger than this is not the game's.
constexpr size_t kMaxPackBytes = 256u << 20;

// Every image of the screens, every cut the options offer and the snap sound.
std::vector<const char*> RequiredEntries() {
#define TESSARO_NAME(name, kind, when) #name,
  std::vector<const char*> names = {TESSARO_RESOURCES(TESSARO_NAME)};
#undef TESSARO_NAME
  for (const CutChoice& c : kCutChoices) names.push_back(c.name);
  names.push_back("w_slip");
  return names;
}

// Why the pack cannot be used, or empty when every entry, frame and sample is as it was made. A
// damaged byte in a picture's pixels still unpacks: only the digests tell.
std::string Damage(const std::string& path, Pack& pack) {
  std::string file;
  if (!ReadWholeFile(path, kMaxPackBytes, file)) return "cannot be read";
  const std::vector<const char*> required = RequiredEntries();
  std::string bad;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  switch (pack_digests::Check(bytes, pack, required, bad)) {
    case pack_digests::Result::Whole:
      return {};
    case pack_digests::Result::NoDigests:
      return "is damaged (its list of check sums cannot be read)";
    case pack_digests::Result::EntryMissing:
    case pack_digests::Result::EntryDamaged:
      return "is damaged (its part \"" + bad + "\" cannot be read)";
    case pack_digests::Result::BlockDamaged:
      break;
  }
  return "is damaged (a picture, piece cut or sound in it cannot be read)";
}
}  // namespace

bool CheckResourcePack(const std::string& folder, std::string& message) {
  const std::string path = folder + kResourcePack;
  std::string why;
  if (!FileExists(path)) {
    why = "is missing";
  } else {
    Pack pack;
    if (!pack.Open(path.c_str(), 0) || !pack.HasDirectory() || pack.EntryCount() == 0)
      why = "is damaged (it has no readable list of its contents)";
    else
      why = Damage(path, pack);
  }
  if (why.empty()) return true;
  message = "The game's file " + path + " " + why + ".\nPlease reinstall Tessaro.";
  return false;
}
