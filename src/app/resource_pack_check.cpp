// Reading every required entry of the game's own pack once, before the game starts.
#include "app/resource_pack_check.h"

#include <cstdint>

#include "ui/resource_set.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {
constexpr const char* kOtherEntries[] = {"16x10", "8x6", "w_slip"};

// The first required entry that does not unpack, or null when all do.
const char* FirstBadEntry(Pack& pack) {
#define TESSARO_NAME(name, kind, when) #name,
  static constexpr const char* kImages[] = {TESSARO_RESOURCES(TESSARO_NAME)};
#undef TESSARO_NAME
  auto unpacks = [&pack](const char* name) {
    uint32_t tag = 0, size = 0;
    if (!pack.GetEntry(name, tag, &size)) return false;
    pack.ReleaseEntry(name);
    return size > 0;
  };
  for (const char* name : kImages)
    if (!unpacks(name)) return name;
  for (const char* name : kOtherEntries)
    if (!unpacks(name)) return name;
  return nullptr;
}
}  // namespace

bool CheckResourcePack(const std::string& folder, std::string& message) {
  // Packs open only inside the game's folders; a folder too long to use is start-up's to report.
  if (!SetDataFolders(folder.c_str())) return true;
  const std::string path = folder + kResourcePack;
  std::string why;
  if (!FileExists(path)) {
    why = "is missing";
  } else {
    Pack pack;
    if (!pack.Open(path.c_str(), 0) || !pack.HasDirectory() || pack.EntryCount() == 0) {
      why = "is damaged (it has no readable list of its contents)";
    } else if (const char* bad = FirstBadEntry(pack)) {
      why = std::string("is damaged (its part \"") + bad + "\" cannot be read)";
    }
  }
  if (why.empty()) return true;
  message = "The game's file " + path + " " + why + ".\nPlease reinstall Tessaro.";
  return false;
}
