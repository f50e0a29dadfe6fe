// Manifests (being written).
#include "packlib/manifest.h"

std::string ManifestItem::Get(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}
std::string ManifestItem::Path(const std::string& key) const { return Get(key); }
bool ManifestItem::Int(const std::string&, int64_t&, std::string&) const { return false; }
bool ManifestItem::Tag(const std::string&, uint32_t&, std::string&) const { return false; }
const std::vector<const ManifestKind*>& ManifestKinds() {
  static std::vector<const ManifestKind*> kinds;
  return kinds;
}
const ManifestKind* FindManifestKind(const std::string&) { return nullptr; }
bool ParseManifestLine(const std::string&, ManifestItem&, std::string&) { return false; }
bool AddManifest(const std::string&, PackWriter&, std::string&) { return false; }
bool BuildPackFromManifest(const std::string&, const std::string&, std::string&) { return false; }
