// Manifest kind "raw": a file's bytes as one entry.
#include <fstream>
#include <iterator>

#include "packlib/manifest.h"

namespace {
// Copies a file unchanged into one entry, under the tag the line names.
bool AddRaw(const ManifestItem& item, PackWriter& writer, std::string& error) {
  uint32_t tag = 0;
  if (!item.OnlyKeys({"tag", "file"}, error) || !item.Tag("tag", tag, error)) return false;
  std::string path;
  if (!item.File("file", path, error)) return false;
  // Binary mode keeps platforms that translate line ends from altering the bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // The extra parentheses keep this line from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return AddItemEntry(item, writer, tag, bytes, error);
}
}  // namespace

extern const ManifestKind kManifestKind_raw = {"raw", AddRaw, "raw NAME tag=TAG file=PATH"};
