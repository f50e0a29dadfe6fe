// One opened pack file: its header and directory, the use-counted cache of unpacked entries and
// the registry of resource objects made from its entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pack/file_pool.h"
#include "pack/unpack.h"

class Picture;

// A type tag is four characters in file order read as one little-endian value: MakeTag("fon0").
constexpr uint32_t MakeTag(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}
// The four characters of a tag (for listings).
std::string TagText(uint32_t tag);

// The full-colour picture (see pack/colour_entry.h). It shares its name with the classic picture
// it stands beside; lookups by name alone pass over it, so that readers of the classic kinds
// never see it.
constexpr uint32_t kColourPictureTag = MakeTag("rgb0");

// Limits on what a file may ask of us.
namespace pack_limits {
constexpr uint32_t kMaxEntrySize = 64u << 20;          // unpacked or stored bytes of one entry or block
constexpr uint32_t kMaxEntries = kMaxEntrySize / 40;   // the directory obeys the same cap
constexpr int kMaxName = 15;
}  // namespace pack_limits

// A directory record, 40 bytes as stored.
struct PackEntry {
  uint8_t reserved[8];
  uint32_t dataOffset;    // relative to the data origin
  uint32_t tag;
  uint32_t unpackedSize;
  char name[16];          // NUL-terminated, zero-padded
  uint32_t storedSize;    // equal to unpackedSize: stored raw
};
static_assert(sizeof(PackEntry) == 40);

// True for a plain name: 1..15 characters, no '/', no '\', no "..".
bool IsPlainName(const char* name);

class Pack {
 public:
  // Files are opened through `pool` (the library's), else through a pool of the pack's own.
  explicit Pack(FilePool* pool = nullptr);
  // Destroys every still-registered object (newest first, whatever its use count), then closes.
  ~Pack();
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;

  // Opens the pack that starts at `base` in the file. True once the 40-byte header was read; a
  // directory that cannot be read (or is out of bounds) leaves an open pack with no entries.
  bool Open(const char* path, uint32_t base);
  // Reads the header and directory of the file now at `path` again (a pack that grew in place, or
  // was replaced), keeping the cached entries in use and the registered objects: for a pack whose
  // entries keep their data when it changes. False, with no entries, when its header cannot be read.
  bool Reread(const char* path);

  // The unpacked data of the entry, or nullptr. `tag` is set to the entry's tag only when the data
  // were read from the file by this call, 0 when they came from the cache. Each success is one use.
  // `size`, when given, receives the unpacked size (0 on failure): readers check it before use.
  uint8_t* GetEntry(const char* name, uint32_t& tag, uint32_t* size = nullptr);
  // Entries of kColourPictureTag are never found here: see FindEntry.
  // Drops one use of the cached entry; true when this call freed the data.
  bool ReleaseEntry(const char* name);
  // Reads a block addressed relative to the data origin; returns unpackedSize or 0.
  uint32_t ReadBlock(uint32_t offset, void* destination, uint32_t unpackedSize, uint32_t storedSize);
  // False when ReadBlock would surely fail for these fields (see SharedFile::BlockFits): readers
  // ask before they allocate what a file's sizes claim.
  bool BlockFits(uint32_t offset, uint32_t unpackedSize, uint32_t storedSize);
  // A block's bytes as stored (still encoded), to copy into another pack unchanged; false when
  // they do not lie inside the file.
  bool ReadStored(uint32_t offset, uint32_t storedSize, std::vector<uint8_t>& out);

  // The first usable record of that name and tag (its data inside the file and within the caps),
  // or nullptr; for readers that fetch their own entries uncached with ReadBlock.
  const PackEntry* FindEntry(const char* name, uint32_t tag) const;

  // The directory (0 entries when it could not be read). Records that point outside the file or
  // hold a bad name are kept, but never found by GetEntry; bad names read as "".
  int EntryCount() const { return static_cast<int>(directory_.size()); }
  const PackEntry& Entry(int i) const { return directory_[static_cast<size_t>(i)]; }
  bool HasDirectory() const { return hasDirectory_; }
  // The 40-byte header as read.
  const uint8_t* Header() const { return header_; }
  const SharedFile* File() const { return file_.get(); }

  // The object registry. Registers at the front with one use; `destroy` ends the object when the
  // pack closes while it is still registered (see PackLibrary::AddObject for the usual form).
  void AddObject(Picture* object, const char* entryName, void (*destroy)(Picture*));
  // The first registered object made from that entry, with one more use; nullptr when none.
  Picture* FindObject(const char* entryName);
  // Drops one use of the object: the remaining count (0 = unlinked now; its storage is the
  // caller's to free, the registry never frees it), or -1 when it is not registered here.
  int ReleaseObject(Picture* object);
  // Uses of a registered object, -1 when not registered; for tests.
  int ObjectUses(const Picture* object) const;
  // Entries in the cache and the use count of one (-1 when not cached); for tests.
  int CachedCount() const;
  int CachedUses(const char* name) const;

 private:
  struct CachedEntry;
  struct Registered;
  // The directory after the header at `base` was read; true (with no entries when it is unusable).
  bool ReadDirectory(uint32_t base);

  uint8_t header_[40] = {};
  uint64_t directoryOffset_ = 0;  // absolute
  uint64_t dataOrigin_ = 0;       // absolute
  uint32_t entryCount_ = 0;
  bool hasDirectory_ = false;
  std::vector<PackEntry> directory_;
  std::vector<bool> usable_;
  std::unique_ptr<FilePool> ownPool_;
  FilePool* pool_;
  std::unique_ptr<SharedFile> file_;
  uint64_t fileSize_ = 0;
  // The decoder of this pack's streams: its window carries over from one stream of the pack to
  // the next, and packs decode independently of each other.
  std::unique_ptr<StreamDecoder> decoder_;
  // Both lists are searched from the back: newest first.
  std::vector<std::unique_ptr<CachedEntry>> cache_;
  std::vector<std::unique_ptr<Registered>> registry_;
};
