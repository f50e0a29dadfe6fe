// Manifest parsing and the table of kinds.
#include "packlib/manifest.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "pack/pack_digests.h"

// Turns manifest text into pack entries: a line is split into words, parsed into a ManifestItem
// and passed to the handler of its kind, which reads its values through the item's getters and
// adds to the shared PackWriter. Errors travel up as strings and gain file and line number in
// ForEachManifestLine. The list of kinds is included twice with different definitions of this
// macro, here to declare the kinds' objects and in ManifestKinds to collect their addresses.
#define TESSARO_MANIFEST_KIND(id) extern const ManifestKind kManifestKind_##id;
#include "pack/bytes.h"
#include "packlib/manifest_kinds.inc"
#undef TESSARO_MANIFEST_KIND

namespace {
// Carriage return counts as a space because getline can leave one at the end of a line with
// Windows line ends.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The slash is kept so that Resolve can simply append: "a/b.txt" gives "a/". A bare "b.txt" gives
// an empty folder, which leaves paths relative to the working directory.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Splits a line into words; a word may be wrapped in double quotes (or hold a quoted value after
// '=') to keep spaces.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    // Without this test, trailing spaces would add an empty last word.
    if (i >= text.size()) break;
    std::string word;
    while (i < text.size() && !IsSpace(text[i])) {
      // A quote may open anywhere in a word: file="a b.png" becomes file=a b.png, and a lone ""
      // gives an empty word. There is no escape, so a word cannot contain a quote character.
      if (text[i] == '"') {
        size_t close = text.find('"', i + 1);
        if (close == std::string::npos) {
          error = "unterminated quote";
          return false;
        }
        word += text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        word += text[i++];
      }
    }
    words.push_back(word);
  }
  return true;
}
}  // namespace

std::string ManifestItem::Get(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

std::string ManifestItem::Path(const std::string& key) const { return Resolve(Get(key)); }

std::string ManifestItem::Resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/') return path;
  return folder + path;
}

bool ManifestItem::File(const std::string& key, std::string& path, std::string& error) const {
  // Get returns an empty string for an absent key too, so "file=" and no file key at all fail
  // alike.
  if (Get(key).empty()) {
    error = "missing " + key + "=";
    return false;
  }
  path = Path(key);
  return true;
}

bool ManifestItem::Int(const std::string& key, int64_t& out, std::string& error) const {
  auto it = values.find(key);
  if (it == values.end()) {
    error = "missing " + key + "=";
    return false;
  }
  const char* s = it->second.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  // Base 0 takes the base from the prefix: 0x10 is 16, and 010 is octal, giving 8.
  long long v = std::strtoll(s, &end, 0);
  // An empty value needs its own test, since strtoll would stop at the terminator and return 0.
  // The check on end rejects trailing text such as 12px.
  if (it->second.empty() || *end != '\0' || errno != 0) {
    error = key + "=" + it->second + " is not a number";
    return false;
  }
  out = v;
  return true;
}

bool ManifestItem::Tag(const std::string& key, uint32_t& out, std::string& error) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.size() != 4) {
    error = it == values.end() ? "missing " + key + "=" : key + "=" + it->second + " is not 4 characters";
    return false;
  }
  const std::string& t = it->second;
  // The first character becomes the lowest byte of the tag.
  out = ReadLe32(reinterpret_cast<const uint8_t*>(t.data()));
  return true;
}

bool ManifestItem::OnlyKeys(std::initializer_list<const char*> known, std::string& error) const {
  for (const auto& [key, value] : values) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) {
      error = "unknown key " + key + "= for " + kind;
      return false;
    }
  }
  return true;
}

bool AddItemEntry(const ManifestItem& item, PackWriter& writer, uint32_t tag, std::span<const uint8_t> bytes,
                  std::string& error) {
  if (writer.AddEntry(item.name, tag, bytes)) return true;
  error = writer.Error();
  return false;
}

bool ManifestPlacement(const ManifestItem& item, Placement& out, std::string& error) {
  const struct {
    const char* key;
    int32_t* field;
  } fields[] = {{"x", &out.x}, {"y", &out.y}, {"ox", &out.offsetX}, {"oy", &out.offsetY}};
  for (const auto& f : fields) {
    // An absent key leaves v at 0, so the default is stored by the same path as a given value.
    int64_t v = 0;
    if (item.Has(f.key) && !item.Int(f.key, v, error)) return false;
    if (v < INT32_MIN || v > INT32_MAX) {
      error = std::string(f.key) + "= out of range";
      return false;
    }
    *f.field = static_cast<int32_t>(v);
  }
  return true;
}

const std::vector<const ManifestKind*>& ManifestKinds() {
  // Built on the first call. It holds only addresses, so it does not depend on the order in which
  // the kinds' objects are initialised.
  static const std::vector<const ManifestKind*> kinds = {
#define TESSARO_MANIFEST_KIND(id) &kManifestKind_##id,
#include "packlib/manifest_kinds.inc"
#undef TESSARO_MANIFEST_KIND
  };
  return kinds;
}

const ManifestKind* FindManifestKind(const std::string& name) {
  for (const ManifestKind* k : ManifestKinds())
    if (name == k->name) return k;
  return nullptr;
}

bool ParseManifestLine(const std::string& text, ManifestItem& item, std::string& error) {
  // Callers tell a skipped line from a bad one by whether error is empty, so an old message must
  // not survive here.
  error.clear();
  size_t first = text.find_first_not_of(" \t\r");
  // Only a # that starts the line makes a comment; further along it is ordinary text.
  if (first == std::string::npos || text[first] == '#') return false;
  std::vector<std::string> words;
  if (!SplitWords(text, words, error)) return false;
  if (words.size() < 2) {
    error = "expected KIND NAME key=value ...";
    return false;
  }
  item.kind = words[0];
  item.name = words[1];
  item.values.clear();
  for (size_t i = 2; i < words.size(); ++i) {
    // Splitting at the first = lets a value contain more of them: a=b=c is key a with value b=c.
    // An empty value passes here and is left to the getters.
    size_t eq = words[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "expected key=value, got " + words[i];
      return false;
    }
    std::string key = words[i].substr(0, eq);
    if (item.values.count(key)) {
      error = "key " + key + "= given twice";
      return false;
    }
    item.values[key] = words[i].substr(eq + 1);
  }
  return true;
}

bool ForEachManifestLine(const std::string& path, const std::function<bool(const ManifestItem&, std::string&)>& handle,
                         std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    ManifestItem item;
    item.folder = FolderOf(path);
    item.line = line;
    std::string why;
    bool ok = ParseManifestLine(text, item, why);
    // False with no reason means a blank or comment line; false with a reason falls through to the
    // error below.
    if (!ok && why.empty()) continue;
    if (ok && handle(item, why)) continue;
    error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  }
  return true;
}

bool AddManifest(const std::string& manifestPath, PackWriter& writer, std::string& error) {
  // Nothing is rolled back on failure: entries added by earlier lines stay in the writer.
  return ForEachManifestLine(
      manifestPath,
      [&writer](const ManifestItem& item, std::string& why) {
        const ManifestKind* kind = FindManifestKind(item.kind);
        if (!kind) {
          why = "unknown kind " + item.kind;
          return false;
        }
        return kind->handler(item, writer, why);
      },
      error);
}

bool BuildPackFromManifest(const std::string& manifestPath, const std::string& outPath, std::string& error) {
  PackWriter writer;
  if (!AddManifest(manifestPath, writer, error)) return false;
  // The digests the game checks its own pack against before it starts: a pint made from a
  // manifest starts the game as the generated one does.
  if (!pack_digests::AddDigestEntry(writer)) {
    error = "cannot add the digests" + (writer.Error().empty() ? "" : ": " + writer.Error());
    return false;
  }
  // The output is written last, so a bad line or a failed digest step returns before outPath is
  // touched.
  if (!writer.Write(outPath)) {
    error = "cannot write " + outPath + (writer.Error().empty() ? "" : ": " + writer.Error());
    return false;
  }
  return true;
}
