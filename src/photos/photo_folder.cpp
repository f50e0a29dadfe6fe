// The import of the player's own photos into the game's own pack, and its index.
#include "photos/photo_folder.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pack/colour_entry.h"
#include "pack/pack.h"
#include "photos/indexed_image.h"
#include "photos/photo_import.h"
#include "platform/files.h"

namespace photos {

namespace {
constexpr const char* kIndexHeader = "tessaro photos 1\n";
constexpr size_t kIndexCap = 4 << 20;
constexpr size_t kPhotoCap = 256 << 20;
constexpr const char* kInterruptedEntry = "\\";
constexpr const char* kInterruptedTwice = "\\\\";
constexpr const char* kDisplaySuffix = ".name";
constexpr const char* kSubFolderReason = "pictures in folders inside Pictures are not read";
constexpr const char* kUnfitNameReason = "its name holds a line break or another control character";

std::string Shown(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 32 || c == 127 || c == '/'; });
}

// An entry name as EntryNameForFile makes them: a plain pack name, whole in its 15 bytes (no NUL
// cuts it short) and without control characters.
bool PlainEntryName(const std::string& name) {
  return name.size() <= static_cast<size_t>(pack_limits::kMaxName) && IsPlainName(name.c_str()) &&
         std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 32 || c == 127; });
}

bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool ParseNumber(const std::string& text, size_t& at, char end, int64_t& value) {
  size_t stop = text.find(end, at);
  if (stop == std::string::npos || stop == at) return false;
  const std::string digits = text.substr(at, stop - at);
  if (digits.find_first_not_of("-0123456789") != std::string::npos) return false;
  errno = 0;
  char* tail = nullptr;
  value = std::strtoll(digits.c_str(), &tail, 10);
  if (errno != 0 || *tail != '\0') return false;
  at = stop + 1;
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithSuffix(const std::string& name, int k) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) dot = name.size();
  return name.substr(0, dot) + "-" + std::to_string(k) + name.substr(dot);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  return WriteReplacingFile(path, bytes.data(), bytes.size());
}
}  // namespace

// One header line, then "SIZE MTIME ENTRY/FILE" a line. Entry names and file names hold no '/'
// and no line break, so each line splits without quoting. A file whose conversion was under way
// has the entry "\\", which no entry name can be. A display name other than the entry name follows
// its record on a line "0 0 /NAME.name": a reader that knows no display names takes it for an
// unreadable file that is not there (no photo ends in ".name") and keeps every picture.
bool ParseIndex(std::string_view bytes, std::vector<IndexRecord>& records) {
  records.clear();
  const std::string text(bytes);
  const std::string header(kIndexHeader);
  if (text.compare(0, header.size(), header) != 0) return false;
  std::vector<IndexRecord> read;
  bool named = false;  // the last record has had its display name line
  for (size_t at = header.size(); at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a cut last line: the file is not whole
    const std::string line = text.substr(at, end - at + 1);
    at = end + 1;
    size_t p = 0;
    int64_t size = 0, mtime = 0;
    if (!ParseNumber(line, p, ' ', size) || size < 0 || !ParseNumber(line, p, ' ', mtime)) return false;
    size_t slash = line.find('/', p);
    if (slash == std::string::npos) return false;
    IndexRecord r;
    r.size = static_cast<uint64_t>(size);
    r.mtime = mtime;
    r.entry = line.substr(p, slash - p);
    r.file = line.substr(slash + 1, line.size() - slash - 2);
    if (!PlainFileName(r.file)) return false;
    if (EndsWith(r.file, kDisplaySuffix)) {
      // Only a display name line ends so, and only one after each record.
      const std::string display = r.file.substr(0, r.file.size() - std::strlen(kDisplaySuffix));
      if (size != 0 || mtime != 0 || !r.entry.empty() || read.empty() || named || display.empty() ||
          display.size() > kMaxDisplayName)
        return false;
      read.back().display = display;
      named = true;
      continue;
    }
    if (r.entry == kInterruptedEntry || r.entry == kInterruptedTwice) {
      r.retried = r.entry == kInterruptedTwice;
      r.entry.clear();
      r.interrupted = true;
    }
    if (!r.entry.empty() && !PlainEntryName(r.entry)) return false;
    r.display = r.entry;
    read.push_back(std::move(r));
    named = false;
  }
  records = std::move(read);
  return true;
}

bool ReadIndex(const std::string& path, std::vector<IndexRecord>& records) {
  records.clear();
  std::string text;
  return ReadWholeFile(path, kIndexCap, text) && ParseIndex(text, records);
}

std::string IndexText(const std::vector<IndexRecord>& records) {
  std::string text(kIndexHeader);
  char numbers[48];
  for (const IndexRecord& r : records) {
    std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRId64 " ", r.size, r.mtime);
    text += numbers + (r.interrupted ? std::string(r.retried ? kInterruptedTwice : kInterruptedEntry) : r.entry) + "/" + r.file + "\n";
    if (!r.display.empty() && r.display != r.entry && r.display.size() <= kMaxDisplayName)
      text += "0 0 /" + r.display + kDisplaySuffix + "\n";
  }
  return text;
}

bool WriteIndex(const std::string& path, const std::vector<IndexRecord>& records) {
  return WriteWholeFile(path, IndexText(records));
}

std::string DisplayNameForFile(const std::string& file) {
  std::string name = BaseName(file);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '_';
  if (name.size() > kMaxDisplayName) {
    size_t n = kMaxDisplayName;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    name.resize(n);
  }
  return name;
}

std::unordered_map<std::string, std::string> ReadDisplayNames(const std::string& folder) {
  std::unordered_map<std::string, std::string> names;
  std::vector<IndexRecord> records;
  if (!ReadIndex(folder + kIndexName, records)) return names;
  for (IndexRecord& r : records)
    if (!r.entry.empty() && !r.display.empty()) names.emplace(r.entry, std::move(r.display));
  return names;
}

std::vector<std::string> ListPhotoFiles(const std::string& folder, std::vector<Skipped>* unfit) {
  std::vector<std::string> files;
  for (const char* extension : kPhotoExtensions)
    for (std::string& name : FindFiles(folder, extension)) {
      if (PlainFileName(name))
        files.push_back(std::move(name));
      else if (unfit)
        unfit->push_back({Shown(name), kUnfitNameReason});
    }
  std::sort(files.begin(), files.end());
  if (!unfit) return files;
  // One level down is enough to tell the player where the pictures went.
  for (const std::string& sub : FindFolders(folder)) {
    std::vector<std::string> inside;
    for (const char* extension : kPhotoExtensions)
      for (std::string& name : FindFiles(folder + sub + "/", extension)) inside.push_back(Shown(sub + "/" + name));
    std::sort(inside.begin(), inside.end());
    for (std::string& name : inside) unfit->push_back({std::move(name), kSubFolderReason});
  }
  return files;
}

bool IsPhotoName(const std::string& name) {
  if (!PlainFileName(name)) return false;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return std::find(std::begin(kPhotoExtensions), std::end(kPhotoExtensions), extension) != std::end(kPhotoExtensions);
}

std::string AdoptPhoto(const std::string& path, const std::string& pictures) {
  std::string bytes;
  const std::string name = BaseName(path);
  if (!IsPhotoName(name) || !ReadWholeFile(path, kPhotoCap, bytes) || !MakeDirectories(pictures)) return {};
  for (int k = 1; k < 1000; ++k) {
    const std::string candidate = k == 1 ? name : WithSuffix(name, k);
    const std::string target = pictures + candidate;
    std::string there;
    if (!FileExists(target)) return WriteWholeFile(target, bytes) ? candidate : std::string();
    if (ReadWholeFile(target, kPhotoCap, there) && there == bytes) return candidate;
  }
  return {};
}

}  // namespace photos
