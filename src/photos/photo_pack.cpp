// The photo pack grown in place: data, table and directory appended, then the header turned over.
#include "photos/photo_pack.h"

#include <algorithm>
#include <cstring>

#include "pack/bytes.h"
#include "pack/pack_writer.h"
#include "platform/files.h"

namespace photos {

namespace {
constexpr uint32_t kPictureTag = MakeTag("fons");
// Offsets in a pack count from its data origin in 32 bits.
constexpr uint64_t kMaxData = 0xFFFFFFF0u;

bool Named(const PackEntry& e, const std::string& name) { return strnlen(e.name, 16) == name.size() && name == e.name; }

PackEntry Record(const std::string& name, uint32_t tag, uint32_t offset, uint32_t unpackedSize, uint32_t storedSize) {
  PackEntry e{};
  std::memcpy(e.name, name.data(), std::min<size_t>(name.size(), 15));
  e.tag = tag;
  e.dataOffset = offset;
  e.unpackedSize = unpackedSize;
  e.storedSize = storedSize;
  return e;
}

std::vector<uint8_t> TableBytes(const std::vector<picture_previews::TableRecord>& records) {
  std::vector<uint8_t> out;
  Append32(out, static_cast<uint32_t>(records.size()));
  for (const picture_previews::TableRecord& r : records) {
    out.insert(out.end(), r.name, r.name + 16);
    Append32(out, r.offset);
    Append32(out, r.unpackedSize);
    Append32(out, r.storedSize);
  }
  return out;
}
}  // namespace

PhotoPack::PhotoPack(std::string path) : path_(std::move(path)) {
  Pack pack;
  if (!pack.Open(path_.c_str(), 0) || !pack.HasDirectory()) return;
  exists_ = true;
  std::memcpy(header_, pack.Header(), sizeof header_);
  dataOrigin_ = ReadLe32(header_ + 36);
  previews_ = picture_previews::ReadTable(pack);
  for (int i = 0; i < pack.EntryCount(); ++i) {
    const PackEntry& e = pack.Entry(i);
    // Only records the pack reads: a picture of a damaged record is converted again.
    if (e.tag != picture_previews::kTableTag && e.name[0] && pack.FindEntry(e.name, e.tag) == &e) records_.push_back(e);
  }
  int64_t mtime = 0;
  if (!FileStamp(path_, size_, mtime)) size_ = 0;
  CountDead();
}

void PhotoPack::CountDead() {
  uint64_t used = dataOrigin_ + 4 + previews_.size() * 28 + (records_.size() + 1) * sizeof(PackEntry);
  for (const PackEntry& e : records_) used += e.storedSize;
  for (const auto& p : previews_) used += p.storedSize;
  dead_ = size_ > used ? size_ - used : 0;
}

bool PhotoPack::Compact() {
  if (!exists_ || size_ < dataOrigin_ || dead_ < (uint64_t{1} << 20) || dead_ < size_ / 4) return true;
  // Every block moves up against the one before it, in the order of the file.
  struct Move {
    uint64_t from;
    uint32_t size;
    uint32_t* offset;  // in the new records
  };
  std::vector<PackEntry> records = records_;
  std::vector<picture_previews::TableRecord> previews = previews_;
  std::vector<Move> moves;
  for (PackEntry& e : records) moves.push_back({e.dataOffset, e.storedSize, &e.dataOffset});
  for (auto& p : previews) moves.push_back({p.offset, p.storedSize, &p.offset});
  std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.from < b.from; });
  const int fd = OpenForRead(path_);
  if (fd < 0) return false;
  // A new pack: the header PackWriter gives an empty one, the origin right after it.
  uint8_t header[40];
  const std::vector<uint8_t> empty = PackWriter().Bytes();
  std::memcpy(header, empty.data(), sizeof header);
  StoreLe32(header + 36, 40);
  uint64_t at = 0;
  for (Move& m : moves) {
    *m.offset = static_cast<uint32_t>(at);
    at += m.size;
  }
  const std::vector<uint8_t> table = TableBytes(previews);
  records.push_back(Record(picture_previews::kTableName, picture_previews::kTableTag, static_cast<uint32_t>(at),
                           static_cast<uint32_t>(table.size()), static_cast<uint32_t>(table.size())));
  const uint64_t directoryAt = 40 + at + table.size();
  StoreLe32(header + 24, static_cast<uint32_t>(directoryAt));
  StoreLe32(header + 28, static_cast<uint32_t>(records.size()));
  StoreLe32(header + 32, static_cast<uint32_t>(records.size() * sizeof(PackEntry)));
  ReplacedFile out;
  bool ok = out.Open(path_) && out.Write(header, sizeof header);
  std::vector<uint8_t> block;
  for (size_t i = 0; ok && i < moves.size(); ++i) {
    const Move& m = moves[i];
    block.resize(m.size);
    // Every block lies inside the file, as the directory that named it was checked to.
    ok = m.from + m.size <= size_ - dataOrigin_ && ReadFileAt(fd, dataOrigin_ + m.from, block.data(), m.size) == m.size &&
         out.Write(block.data(), block.size());
  }
  CloseFile(fd);
  ok = ok && out.Write(table.data(), table.size()) && out.Write(records.data(), records.size() * sizeof(PackEntry)) &&
       out.Commit();
  if (!ok) return false;  // the old pack stays, whole
  records.pop_back();
  std::memcpy(header_, header, sizeof header);
  dataOrigin_ = 40;
  records_ = std::move(records);
  previews_ = std::move(previews);
  size_ = directoryAt + records_.size() * sizeof(PackEntry) + sizeof(PackEntry);
  CountDead();
  return true;
}

bool PhotoPack::Has(const std::string& entry) const {
  bool picture = false, colour = false;
  for (const PackEntry& e : records_) {
    if (!Named(e, entry)) continue;
    picture |= e.tag == kPictureTag;
    colour |= e.tag == kColourPictureTag;
  }
  return picture && colour;
}

std::vector<std::string> PhotoPack::Pictures() const {
  std::vector<std::string> names;
  for (const PackEntry& e : records_)
    if (e.tag == kPictureTag) names.emplace_back(e.name, strnlen(e.name, 16));
  return names;
}

bool PhotoPack::KeepOnly(const std::set<std::string>& keep) {
  std::vector<PackEntry> records;
  for (const PackEntry& e : records_)
    if (keep.count(std::string(e.name, strnlen(e.name, 16)))) records.push_back(e);
  if (records.size() == records_.size()) return true;
  std::vector<picture_previews::TableRecord> previews;
  for (const picture_previews::TableRecord& r : previews_)
    if (keep.count(r.name)) previews.push_back(r);
  return Write({}, std::move(records), std::move(previews), SIZE_MAX, SIZE_MAX);
}

bool PhotoPack::Add(const std::string& entry, const imaging::StoredPhoto& photo) {
  if (entry.empty() || entry.size() > 15 || !IsPlainName(entry.c_str())) return false;
  std::vector<PackEntry> records;
  for (const PackEntry& e : records_)
    if (!Named(e, entry)) records.push_back(e);
  std::vector<picture_previews::TableRecord> previews;
  for (const picture_previews::TableRecord& r : previews_)
    if (entry != r.name) previews.push_back(r);
  std::vector<uint8_t> tail;
  tail.reserve(photo.picture.size() + photo.colour.size() + photo.preview.size());
  auto put = [&](const std::vector<uint8_t>& bytes) {
    const auto at = static_cast<uint32_t>(tail.size());
    tail.insert(tail.end(), bytes.begin(), bytes.end());
    return at;
  };
  const size_t fromTail = records.size();
  records.push_back(Record(entry, kPictureTag, put(photo.picture), photo.pictureSize, static_cast<uint32_t>(photo.picture.size())));
  const auto colourSize = static_cast<uint32_t>(photo.colour.size());
  records.push_back(Record(entry, kColourPictureTag, put(photo.colour), colourSize, colourSize));
  picture_previews::TableRecord preview;
  std::memcpy(preview.name, entry.data(), entry.size());
  preview.unpackedSize = picture_previews::kBlockSize;
  preview.storedSize = static_cast<uint32_t>(photo.preview.size());
  preview.offset = put(photo.preview);
  const size_t previewsFromTail = previews.size();
  previews.push_back(preview);
  return Write(tail, std::move(records), std::move(previews), fromTail, previewsFromTail);
}

bool PhotoPack::Write(const std::vector<uint8_t>& tail, std::vector<PackEntry> records,
                      std::vector<picture_previews::TableRecord> previews, size_t fromTail, size_t previewsFromTail) {
  int fd = -1;
  uint64_t end = 40;  // where the new bytes go
  if (exists_) {
    fd = OpenForUpdate(path_);
    if (fd < 0) return false;
    end = FileSizeOf(fd);
  } else {
    // A new pack: the header PackWriter gives an empty one, the origin right after it.
    const std::vector<uint8_t> empty = PackWriter().Bytes();
    std::memcpy(header_, empty.data(), sizeof header_);
    dataOrigin_ = 40;
    StoreLe32(header_ + 36, 40);
  }
  if (end < dataOrigin_) {
    if (fd >= 0) CloseFile(fd);
    return false;
  }
  const uint64_t base = end - dataOrigin_;
  for (size_t i = fromTail; i < records.size(); ++i) records[i].dataOffset += static_cast<uint32_t>(base);
  for (size_t i = previewsFromTail; i < previews.size(); ++i) previews[i].offset += static_cast<uint32_t>(base);
  const std::vector<uint8_t> table = TableBytes(previews);
  records.push_back(Record(picture_previews::kTableName, picture_previews::kTableTag,
                           static_cast<uint32_t>(base + tail.size()), static_cast<uint32_t>(table.size()),
                           static_cast<uint32_t>(table.size())));
  // The directory raw: a stored block as long as its data is read as it is.
  const size_t directoryAt = tail.size() + table.size();
  std::vector<uint8_t> bytes(directoryAt + records.size() * sizeof(PackEntry));
  std::copy(tail.begin(), tail.end(), bytes.begin());
  std::copy(table.begin(), table.end(), bytes.begin() + static_cast<std::ptrdiff_t>(tail.size()));
  std::memcpy(bytes.data() + directoryAt, records.data(), records.size() * sizeof(PackEntry));
  if (dataOrigin_ + base + bytes.size() > kMaxData || records.size() > pack_limits::kMaxEntries) {
    if (fd >= 0) CloseFile(fd);
    return false;
  }
  uint8_t header[40];
  std::memcpy(header, header_, sizeof header);
  // The directory's place counts from the start of the file, the entries' from the data origin.
  StoreLe32(header + 24, static_cast<uint32_t>(dataOrigin_ + base + directoryAt));
  StoreLe32(header + 28, static_cast<uint32_t>(records.size()));
  StoreLe32(header + 32, static_cast<uint32_t>(records.size() * sizeof(PackEntry)));
  bool ok;
  if (fd >= 0) {
    // Everything new is on the disk before the header names it; the header is one small write.
    // It is not synced on its own: the next photo's sync takes it along, and a header lost to a
    // power cut only leaves the pack as it was before this photo, which the index then names in
    // vain (that photo is converted again).
    ok = WriteFileAt(fd, end, bytes.data(), bytes.size()) && SyncFile(fd) && WriteFileAt(fd, 0, header, sizeof header);
    ok = CloseFile(fd) && ok;
  } else {
    std::vector<uint8_t> whole(header, header + sizeof header);
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    ok = WriteReplacingFile(path_, whole.data(), whole.size());
  }
  if (!ok) return false;
  // What the old directory and table held is unread from now on.
  records.pop_back();
  exists_ = true;
  std::memcpy(header_, header, sizeof header);
  records_ = std::move(records);
  previews_ = std::move(previews);
  size_ = dataOrigin_ + base + bytes.size();
  CountDead();
  return true;
}

}  // namespace photos
