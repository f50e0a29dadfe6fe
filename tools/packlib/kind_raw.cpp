// Manifest kind "raw": a file's bytes as one entry.
#include <fstream>
#include <iterator>

#include "packlib/manifest.h"

namespace {
bool AddRaw(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = 0;
  if (!item.OnlyKeys({"tag", "file"}, error) || !item.Tag("tag", tag, error)) return false;
  if (!item.Has("file")) {
    error = "missing file=";
    return false;
  }
  std::ifstream in(item.Path("file"), std::ios::binary);
  if (!in) {
    error = "cannot read " + item.Path("file");
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!writer.AddEntry(item.name, tag, bytes)) {
    error = writer.Error();
    return false;
  }
  return true;
}
}  // namespace

extern const ManifestKind kManifestKind_raw = {"raw", AddRaw, "raw NAME tag=TAG file=PATH"};
