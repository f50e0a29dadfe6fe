// The import of the player's own photos into the game's own pack, and its index.
#include "photos/photo_folder.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <memory>

#include "pack/pack.h"
#include "photos/photo_import.h"
#include "platform/files.h"

namespace photos {

namespace {
constexpr const char* kIndexHeader = "tessaro photos 1\n";
constexpr size_t kIndexCap = 4 << 20;
constexpr size_t kPhotoCap = 256 << 20;
constexpr uint32_t kPictureTag = MakeTag("fons");

bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c < 32 || c == 127 || c == '/'; });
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
// and no line break, so each line splits without quoting.
bool ReadIndex(const std::string& path, std::vector<IndexRecord>& records) {
  records.clear();
  std::string text;
  if (!ReadWholeFile(path, kIndexCap, text)) return false;
  const std::string header(kIndexHeader);
  if (text.compare(0, header.size(), header) != 0) return false;
  std::vector<IndexRecord> read;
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
    if (!PlainFileName(r.file) || (!r.entry.empty() && !IsPlainName(r.entry.c_str()))) return false;
    read.push_back(std::move(r));
  }
  records = std::move(read);
  return true;
}

bool WriteIndex(const std::string& path, const std::vector<IndexRecord>& records) {
  std::string text(kIndexHeader);
  char numbers[48];
  for (const IndexRecord& r : records) {
    std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRId64 " ", r.size, r.mtime);
    text += numbers + r.entry + "/" + r.file + "\n";
  }
  return WriteWholeFile(path, text);
}

std::vector<std::string> ListPhotoFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const char* extension : kPhotoExtensions)
    for (std::string& name : FindFiles(folder, extension))
      if (PlainFileName(name)) files.push_back(std::move(name));
  std::sort(files.begin(), files.end());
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

PhotoImport::PhotoImport(const std::string& folder) : folder_(folder) {
  std::vector<IndexRecord> index;
  const bool haveIndex = ReadIndex(folder_ + kIndexName, index);
  Pack old;
  const bool havePack = old.Open((folder_ + kPackName).c_str(), 0);
  auto inOldPack = [&](const std::string& entry) {
    for (int i = 0; havePack && i < old.EntryCount(); ++i)
      if (old.Entry(i).tag == kPictureTag && entry == old.Entry(i).name) return true;
    return false;
  };
  const std::string pictures = folder_ + kPicturesFolder;
  size_t keptPictures = 0;
  for (const std::string& file : ListPhotoFiles(pictures)) {
    Work w;
    w.record.file = file;
    if (!FileStamp(pictures + file, w.record.size, w.record.mtime)) continue;
    auto known = std::find_if(index.begin(), index.end(), [&](const IndexRecord& r) { return r.file == file; });
    const bool same = known != index.end() && known->size == w.record.size && known->mtime == w.record.mtime;
    if (same && known->entry.empty()) {
      w.record.entry.clear();  // unreadable before and unchanged since: not tried again
    } else if (same && !taken_.count(known->entry) && inOldPack(known->entry)) {
      w.record.entry = known->entry;
      taken_.insert(known->entry);
      ++keptPictures;
    } else {
      w.convert = true;
      ++toConvert_;
    }
    files_.push_back(std::move(w));
  }
  // Up to date when nothing is new and the pack holds exactly the kept pictures.
  int packPictures = 0;
  for (int i = 0; havePack && i < old.EntryCount(); ++i) packPictures += old.Entry(i).tag == kPictureTag;
  std::vector<IndexRecord> now;
  for (const Work& w : files_) now.push_back(w.record);
  // No photos and no pack of them is up to date too: a game without Pictures/ writes nothing.
  const bool nothingAtAll = files_.empty() && !havePack;
  upToDate_ = toConvert_ == 0 && (nothingAtAll || (haveIndex && now == index && static_cast<size_t>(packPictures) == keptPictures &&
                                                   (havePack || keptPictures == 0)));
  if (upToDate_) next_ = files_.size();
}

std::string PhotoImport::Current() const {
  for (size_t i = next_; i < files_.size(); ++i)
    if (files_[i].convert) return files_[i].record.file;
  return {};
}

void PhotoImport::CarryOver(Work& w) {
  if (w.record.entry.empty()) return;
  Pack old;
  uint32_t tag = 0, size = 0;
  uint8_t* bytes = old.Open((folder_ + kPackName).c_str(), 0) ? old.GetEntry(w.record.entry.c_str(), tag, &size) : nullptr;
  if (bytes && tag == kPictureTag && pack_.AddEntry(w.record.entry, tag, std::span<const uint8_t>(bytes, size))) {
    previews_.Add(pack_, w.record.entry, std::span<const uint8_t>(bytes, size));
    old.ReleaseEntry(w.record.entry.c_str());
    return;
  }
  if (bytes) old.ReleaseEntry(w.record.entry.c_str());
  // The old pack let us down after all: convert the file again.
  taken_.erase(w.record.entry);
  w.record.entry.clear();
  w.convert = true;
  ++toConvert_;
}

void PhotoImport::Step() {
  while (next_ < files_.size()) {
    Work& w = files_[next_];
    if (!w.convert) CarryOver(w);
    if (!w.convert) {
      ++next_;
      continue;
    }
    std::string name, error;
    if (imaging::AddPhotoEntry(pack_, folder_ + kPicturesFolder + w.record.file, taken_, name, error, &previews_)) {
      w.record.entry = name;
    } else {
      w.record.entry.clear();
      failures_.push_back(w.record.file + ": " + error);
    }
    ++converted_;
    ++next_;
    return;
  }
}

bool PhotoImport::Commit() {
  if (upToDate_) return true;
  while (!Finished()) Step();
  const std::string packPath = folder_ + kPackName;
  bool ok = pack_.EntryCount() > 0 ? previews_.WriteTo(pack_) && pack_.Write(packPath)
                                   : (DeleteFile(packPath) || !FileExists(packPath));
  std::vector<IndexRecord> records;
  for (const Work& w : files_) records.push_back(w.record);
  // An index that names pictures the pack lacks only costs a conversion next time; one written
  // after a failed pack would be believed, so it is not written.
  if (!ok) {
    DeleteFile(folder_ + kIndexName);
    return false;
  }
  return WriteIndex(folder_ + kIndexName, records);
}

std::string PhotoImport::EntryOf(const std::string& file) const {
  for (const Work& w : files_)
    if (w.record.file == file) return w.record.entry;
  return {};
}

}  // namespace photos
