// One opened pack: header, directory, the use-counted entry cache and the object registry.
//
// Bounds, since a pack is outside data: the header's directory must lie inside the file, hold at
// most kMaxEntries records and unpack to exactly N x 40 bytes, or the pack stays open without a
// directory. A record whose name is not a plain name reads as "" with tag 0; a record whose data
// lie outside the file or exceed kMaxEntrySize is kept but yields no entry. Blocks addressed by
// descriptors are checked the same way before they are read.
#include "pack/pack.h"

#include <cstring>
#include <new>

#include "gfx/blit.h"
#include "pack/bytes.h"

struct Pack::CachedEntry {
  uint32_t tag = 0;
  uint32_t unpackedSize = 0;
  char name[16] = {};
  std::unique_ptr<uint8_t[]> data;
  int32_t uses = 0;
};

struct Pack::Registered {
  Picture* object = nullptr;
  char entryName[16] = {};
  int32_t uses = 0;
  void (*destroy)(Picture*) = nullptr;
};

namespace {

// The 16-byte zero-padded form of a lookup name; false for names the format cannot hold.
bool NameKey(const char* name, char (&key)[16]) {
  std::memset(key, 0, sizeof key);
  if (!name) return false;
  size_t n = strnlen(name, 16);
  if (n == 0 || n > static_cast<size_t>(pack_limits::kMaxName)) return false;
  std::memcpy(key, name, n);
  return true;
}
}  // namespace

std::string TagText(uint32_t tag) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    s[static_cast<size_t>(i)] = (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

bool IsPlainName(const char* name) {
  if (!name) return false;
  size_t n = strnlen(name, 16);
  if (n == 0 || n > static_cast<size_t>(pack_limits::kMaxName)) return false;
  if (std::memchr(name, '/', n) || std::memchr(name, '\\', n)) return false;
  return std::strstr(name, "..") == nullptr;
}

Pack::Pack(FilePool* pool)
    : ownPool_(pool ? nullptr : std::make_unique<FilePool>()), pool_(pool ? pool : ownPool_.get()),
      decoder_(std::make_unique<StreamDecoder>()) {}

Pack::~Pack() {
  // Each object leaves the registry before it is destroyed, so a release from its own destructor
  // finds nothing to do. Its unload still finds the cache intact.
  while (!registry_.empty()) {
    std::unique_ptr<Registered> r = std::move(registry_.back());
    registry_.pop_back();
    if (r->destroy) r->destroy(r->object);
  }
  file_.reset();
  directory_.clear();
  cache_.clear();
}

bool Pack::Reread(const char* path) {
  directory_.clear();
  usable_.clear();
  hasDirectory_ = false;
  // The old descriptor goes first, so that the pool opens the file now under that name.
  file_.reset();
  file_ = std::make_unique<SharedFile>(*pool_, path);
  if (file_->ReadAt(0, header_, sizeof header_) < sizeof header_) return false;
  return ReadDirectory(0);
}

bool Pack::Open(const char* path, uint32_t base) {
  cache_.clear();
  directory_.clear();
  usable_.clear();
  hasDirectory_ = false;
  file_ = std::make_unique<SharedFile>(*pool_, path);
  if (file_->ReadAt(base, header_, sizeof header_) < sizeof header_) return false;
  return ReadDirectory(base);
}

bool Pack::ReadDirectory(uint32_t base) {
  fileSize_ = file_->Size();
  directoryOffset_ = static_cast<uint64_t>(base) + ReadLe32(header_ + 24);
  entryCount_ = ReadLe32(header_ + 28);
  uint32_t storedSize = ReadLe32(header_ + 32);
  dataOrigin_ = static_cast<uint64_t>(base) + ReadLe32(header_ + 36);

  if (entryCount_ > pack_limits::kMaxEntries) return true;
  if (directoryOffset_ + storedSize > fileSize_) return true;
  uint32_t unpacked = entryCount_ * 40;
  if (!file_->BlockFits(directoryOffset_, unpacked, storedSize)) return true;
  std::vector<PackEntry> records(entryCount_);
  if (file_->ReadBlock(directoryOffset_, records.data(), unpacked, storedSize, *decoder_) != unpacked) return true;

  usable_.assign(entryCount_, true);
  for (size_t i = 0; i < records.size(); ++i) {
    PackEntry& e = records[i];
    if (!IsPlainName(e.name) || strnlen(e.name, 16) == 16) {
      std::memset(e.name, 0, sizeof e.name);
      e.tag = 0;
      usable_[i] = false;
    }
    uint64_t end = dataOrigin_ + e.dataOffset + e.storedSize;
    if (e.unpackedSize > pack_limits::kMaxEntrySize || e.storedSize > pack_limits::kMaxEntrySize || end > fileSize_)
      usable_[i] = false;
  }
  directory_ = std::move(records);
  hasDirectory_ = true;
  return true;
}

uint8_t* Pack::GetEntry(const char* name, uint32_t& tag, uint32_t* size) {
  tag = 0;
  if (size) *size = 0;
  char key[16];
  if (!NameKey(name, key)) return nullptr;
  for (auto it = cache_.rbegin(); it != cache_.rend(); ++it) {
    CachedEntry& c = **it;
    if (SameName(c.name, key)) {
      ++c.uses;
      if (size) *size = c.unpackedSize;
      return c.data.get();
    }
  }
  if (!hasDirectory_ || directory_.empty()) return nullptr;
  size_t i = 0;
  while (i < directory_.size() && (!SameName(directory_[i].name, key) || directory_[i].tag == kColourPictureTag)) ++i;
  if (i == directory_.size() || !usable_[i]) return nullptr;
  const PackEntry& e = directory_[i];
  if (!BlockFits(e.dataOffset, e.unpackedSize, e.storedSize)) return nullptr;

  auto node = std::make_unique<CachedEntry>();
  node->tag = e.tag;
  node->unpackedSize = e.unpackedSize;
  std::memcpy(node->name, key, sizeof key);
  node->uses = 1;
  // One spare zero byte so that no entry, not even an empty one, is a null pointer.
  node->data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(e.unpackedSize) + 1]);
  if (!node->data) return nullptr;
  node->data[e.unpackedSize] = 0;
  if (ReadBlock(e.dataOffset, node->data.get(), e.unpackedSize, e.storedSize) != e.unpackedSize) return nullptr;
  tag = e.tag;
  if (size) *size = e.unpackedSize;
  uint8_t* data = node->data.get();
  cache_.push_back(std::move(node));
  return data;
}

const PackEntry* Pack::FindEntry(const char* name, uint32_t tag) const {
  char key[16];
  if (!NameKey(name, key)) return nullptr;
  for (size_t i = 0; i < directory_.size(); ++i)
    if (usable_[i] && directory_[i].tag == tag && SameName(directory_[i].name, key)) return &directory_[i];
  return nullptr;
}

bool Pack::ReleaseEntry(const char* name) {
  char key[16];
  if (!NameKey(name, key)) return false;
  for (auto it = cache_.rbegin(); it != cache_.rend(); ++it) {
    if (!SameName((*it)->name, key)) continue;
    if (--(*it)->uses > 0) return false;
    cache_.erase(std::next(it).base());
    return true;
  }
  return false;
}

uint32_t Pack::ReadBlock(uint32_t offset, void* destination, uint32_t unpackedSize, uint32_t storedSize) {
  if (!file_ || !destination) return 0;
  if (unpackedSize > pack_limits::kMaxEntrySize || storedSize > pack_limits::kMaxEntrySize) return 0;
  if (dataOrigin_ + offset + storedSize > fileSize_) return 0;
  return file_->ReadBlock(dataOrigin_ + offset, destination, unpackedSize, storedSize, *decoder_);
}

bool Pack::ReadStored(uint32_t offset, uint32_t storedSize, std::vector<uint8_t>& out) {
  out.clear();
  if (!file_ || storedSize > pack_limits::kMaxEntrySize || dataOrigin_ + offset + storedSize > fileSize_) return false;
  out.resize(storedSize);
  return file_->ReadAt(dataOrigin_ + offset, out.data(), storedSize) == storedSize;
}

bool Pack::BlockFits(uint32_t offset, uint32_t unpackedSize, uint32_t storedSize) {
  return file_ && file_->BlockFits(dataOrigin_ + offset, unpackedSize, storedSize);
}

void Pack::AddObject(Picture* object, const char* entryName, void (*destroy)(Picture*)) {
  auto r = std::make_unique<Registered>();
  r->object = object;
  if (entryName) std::strncpy(r->entryName, entryName, sizeof r->entryName - 1);
  r->uses = 1;
  r->destroy = destroy;
  registry_.push_back(std::move(r));
}

Picture* Pack::FindObject(const char* entryName) {
  char key[16];
  if (!NameKey(entryName, key)) return nullptr;
  for (auto it = registry_.rbegin(); it != registry_.rend(); ++it) {
    if (SameName((*it)->entryName, key)) {
      ++(*it)->uses;
      return (*it)->object;
    }
  }
  return nullptr;
}

int Pack::ReleaseObject(Picture* object) {
  for (auto it = registry_.rbegin(); it != registry_.rend(); ++it) {
    if ((*it)->object != object) continue;
    int left = --(*it)->uses;
    if (left <= 0) {
      registry_.erase(std::next(it).base());
      return 0;
    }
    return left;
  }
  return -1;
}

int Pack::ObjectUses(const Picture* object) const {
  for (auto it = registry_.rbegin(); it != registry_.rend(); ++it)
    if ((*it)->object == object) return (*it)->uses;
  return -1;
}

int Pack::CachedCount() const { return static_cast<int>(cache_.size()); }

int Pack::CachedUses(const char* name) const {
  char key[16];
  if (!NameKey(name, key)) return -1;
  for (auto it = cache_.rbegin(); it != cache_.rend(); ++it)
    if (SameName((*it)->name, key)) return (*it)->uses;
  return -1;
}
