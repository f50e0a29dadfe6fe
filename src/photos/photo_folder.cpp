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
constexpr uint32_t kPictureTag = MakeTag("fons");
constexpr const char* kInterruptedEntry = "\\";
constexpr const char* kDisplaySuffix = ".name";
constexpr const char* kSubFolderReason = "pictures in folders inside Pictures are not read";
constexpr const char* kUnfitNameReason = "its name holds a line break or another control character";
constexpr const char* kInterruptedReason = "the game stopped while converting it (too large a picture?)";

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
    if (r.entry == kInterruptedEntry) {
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
    text += numbers + (r.interrupted ? std::string(kInterruptedEntry) : r.entry) + "/" + r.file + "\n";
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

PhotoImport::PhotoImport(const std::string& folder) : folder_(folder), old_(std::make_unique<Pack>()) {
  // No OpenMP team for the colour reduction: a team's threads spin between loops, and one a core
  // took several times the time on a busy machine.
  imaging::SetQuantizerThreads(1);
  const bool haveIndex = ReadIndex(folder_ + kIndexName, index_);
  const bool havePack = old_->Open((folder_ + kPackName).c_str(), 0);
  // A picture kept from a pack made before pictures had their full-colour entry is converted
  // again, so that every picture has both.
  auto inOldPack = [&](const std::string& entry) {
    if (!havePack || !old_->FindEntry(entry.c_str(), kColourPictureTag)) return false;
    for (int i = 0; i < old_->EntryCount(); ++i)
      if (old_->Entry(i).tag == kPictureTag && entry == old_->Entry(i).name) return true;
    return false;
  };
  const std::string pictures = folder_ + kPicturesFolder;
  std::vector<Skipped> unfit;
  size_t keptPictures = 0;
  for (const std::string& file : ListPhotoFiles(pictures, &unfit)) {
    Work w;
    w.record.file = file;
    w.record.display = DisplayNameForFile(file);
    if (!FileStamp(pictures + file, w.record.size, w.record.mtime)) continue;
    auto known = std::find_if(index_.begin(), index_.end(), [&](const IndexRecord& r) { return r.file == file; });
    const bool same = known != index_.end() && known->size == w.record.size && known->mtime == w.record.mtime;
    if (known != index_.end()) w.before = &*known;
    if (same && known->entry.empty()) {
      // Unreadable before, or its conversion never finished, and unchanged since: not tried again.
      // One whose conversion never finished is told once, then kept as unreadable.
      w.record.entry.clear();
      if (known->interrupted) failures_.push_back({file, kInterruptedReason});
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
  failures_.insert(failures_.end(), unfit.begin(), unfit.end());
  // Up to date when nothing is new and the pack holds exactly the kept pictures.
  int packPictures = 0;
  for (int i = 0; havePack && i < old_->EntryCount(); ++i) packPictures += old_->Entry(i).tag == kPictureTag;
  std::vector<IndexRecord> now;
  for (const Work& w : files_) now.push_back(w.record);
  // No photos and no pack of them is up to date too: a game without Pictures/ writes nothing.
  const bool nothingAtAll = files_.empty() && !havePack;
  const bool packAsKept = static_cast<size_t>(packPictures) == keptPictures && (havePack || keptPictures == 0);
  upToDate_ = toConvert_ == 0 && (nothingAtAll || (haveIndex && now == index_ && packAsKept));
  // Only the index changed: the pack stands.
  indexOnly_ = !upToDate_ && toConvert_ == 0 && havePack && packAsKept;
  if (upToDate_ || indexOnly_) {
    next_ = files_.size();
    old_.reset();
  } else if (havePack) {
    oldPreviews_ = picture_previews::ReadTable(*old_);
  }
}

PhotoImport::~PhotoImport() = default;

std::string PhotoImport::Current() const { return NextConverts() ? files_[next_].record.file : std::string(); }

void PhotoImport::CarryOver(Work& w) {
  if (w.record.entry.empty()) return;
  // The stored bytes are copied as they are: encoding a picture again costs tens of
  // milliseconds. They are unpacked once all the same, so that a damaged entry is converted anew.
  const PackEntry* entry = nullptr;
  for (int i = 0; old_ && i < old_->EntryCount(); ++i)
    if (old_->Entry(i).tag == kPictureTag && w.record.entry == old_->Entry(i).name) {
      entry = &old_->Entry(i);
      break;
    }
  // The full-colour entry is only looked at, not decoded: that would cost a tenth of a second a
  // picture. Its reader refuses it should it be damaged.
  std::vector<uint8_t> stored, colour;
  const PackEntry* full = old_ ? old_->FindEntry(w.record.entry.c_str(), kColourPictureTag) : nullptr;
  colour_entry::Header header;
  bool ok = full && full->storedSize == full->unpackedSize && old_->ReadStored(full->dataOffset, full->storedSize, colour) &&
            colour_entry::ReadHeader(colour, header);
  ok = ok && entry && entry->unpackedSize <= pack_limits::kMaxEntrySize &&
            old_->BlockFits(entry->dataOffset, entry->unpackedSize, entry->storedSize);
  if (ok) {
    scratch_.resize(entry->unpackedSize);
    ok = old_->ReadBlock(entry->dataOffset, scratch_.data(), entry->unpackedSize, entry->storedSize) == entry->unpackedSize &&
         old_->ReadStored(entry->dataOffset, entry->storedSize, stored) &&
         pack_.AddStoredEntry(w.record.entry, kPictureTag, entry->unpackedSize, stored) &&
         pack_.AddStoredEntry(w.record.entry, kColourPictureTag, full->unpackedSize, colour);
  }
  if (ok) {
    const std::span<const uint8_t> bytes(scratch_.data(), entry->unpackedSize);
    auto preview = std::find_if(oldPreviews_.begin(), oldPreviews_.end(),
                                [&](const picture_previews::TableRecord& r) { return w.record.entry == r.name; });
    std::vector<uint8_t> previewBytes(picture_previews::kBlockSize);
    const bool copied = preview != oldPreviews_.end() &&
                        old_->ReadBlock(preview->offset, previewBytes.data(), preview->unpackedSize, preview->storedSize) ==
                            picture_previews::kBlockSize &&
                        old_->ReadStored(preview->offset, preview->storedSize, stored) &&
                        previews_.AddStored(pack_, w.record.entry, stored);
    if (!copied) previews_.Add(pack_, w.record.entry, bytes);
    return;
  }
  // The old pack let us down after all: convert the file again.
  taken_.erase(w.record.entry);
  w.record.entry.clear();
  w.convert = true;
  ++toConvert_;
}

bool PhotoImport::WriteProgress(size_t converting) {
  std::vector<IndexRecord> records;
  for (size_t i = 0; i < files_.size(); ++i) {
    const Work& w = files_[i];
    if (i < converting) {
      records.push_back(w.record);
    } else if (i == converting) {
      IndexRecord r = w.record;
      r.entry.clear();
      r.interrupted = true;
      records.push_back(r);
    } else if (!w.convert) {
      records.push_back(w.record);  // still in the old pack under that name
    } else if (w.before && w.before->entry.empty()) {
      records.push_back(*w.before);
    }
  }
  return WriteIndex(folder_ + kIndexName, records);
}

void PhotoImport::Step() {
  if (Finished()) return;
  Work& w = files_[next_];
  if (!w.convert) CarryOver(w);
  if (!w.convert) {
    ++next_;
    return;
  }
  // Named as under way before the work: a start that dies converting it does not try it again.
  WriteProgress(next_);
  std::string name, error;
  w.record.interrupted = false;
  if (imaging::AddPhotoEntry(pack_, folder_ + kPicturesFolder + w.record.file, taken_, name, error, &previews_)) {
    w.record.entry = name;
  } else {
    w.record.entry.clear();
    failures_.push_back({w.record.file, error});
  }
  ++converted_;
  ++next_;
}

bool PhotoImport::Commit() {
  if (upToDate_) return true;
  if (indexOnly_) {
    std::vector<IndexRecord> records;
    for (const Work& w : files_) records.push_back(w.record);
    return WriteIndex(folder_ + kIndexName, records);
  }
  while (!Finished()) Step();
  old_.reset();  // the new pack replaces it
  const std::string packPath = folder_ + kPackName;
  bool ok = pack_.EntryCount() > 0 ? previews_.WriteTo(pack_) && pack_.Write(packPath)
                                   : (DeleteFile(packPath) || !FileExists(packPath));
  // An index that names pictures the pack lacks only costs a conversion next time, but after a
  // failed pack the old one may hold an old picture under a name it gives: then it keeps only
  // the files that have no picture, so that they are still not tried again.
  std::vector<IndexRecord> records;
  for (const Work& w : files_)
    if (ok || w.record.entry.empty()) records.push_back(w.record);
  const bool indexed = WriteIndex(folder_ + kIndexName, records);
  return ok && indexed;
}

std::string PhotoImport::EntryOf(const std::string& file) const {
  for (const Work& w : files_)
    if (w.record.file == file) return w.record.entry;
  return {};
}

}  // namespace photos
