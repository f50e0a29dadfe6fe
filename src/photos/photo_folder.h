// The player's own photos: image files put into "Pictures/" inside the player's folder become
// puzzle pictures of the game's own pack "myphotos.yav" beside it. "myphotos.idx" remembers each
// file's size and modification time as converted, so that only what is new or changed is
// converted (see PhotoStore); a missing or damaged index only means converting again.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "res/picture_previews.h"

namespace photos {

constexpr const char* kPicturesFolder = "Pictures/";
constexpr const char* kPackName = "myphotos.yav";
constexpr const char* kIndexName = "myphotos.idx";
// The longest name a photo is shown under, in bytes of UTF-8 (its entry name, the file and save
// key, keeps the pack's 15).
constexpr size_t kMaxDisplayName = 63;

struct IndexRecord {
  std::string file;  // plain name inside Pictures/
  uint64_t size = 0;
  int64_t mtime = 0;
  std::string entry;  // the picture's entry name; empty for a file that could not be read
  bool interrupted = false;  // its conversion was under way when the index was written
  // The name the player sees; an index without one for the file (none written when it is empty)
  // gives the entry name.
  std::string display;
  // With `interrupted`: a conversion of it had been interrupted once before this one.
  bool retried = false;
  bool operator==(const IndexRecord&) const = default;
};

// A file of Pictures/ that a start leaves out, and why, in words for the player.
struct Skipped {
  std::string file;  // as shown: relative to Pictures/, control characters as '?'
  std::string reason;
};

// The records of an index file; false (and none) when it is missing or damaged in any way.
bool ReadIndex(const std::string& path, std::vector<IndexRecord>& records);
bool WriteIndex(const std::string& path, const std::vector<IndexRecord>& records);
// The same on the file's bytes (ReadIndex is ReadWholeFile and ParseIndex): what IndexText
// makes parses back to the same records.
bool ParseIndex(std::string_view bytes, std::vector<IndexRecord>& records);
std::string IndexText(const std::vector<IndexRecord>& records);

// The name a photo file is shown under: the file's name without its extension, control
// characters as '_', cut to kMaxDisplayName bytes between two UTF-8 characters.
std::string DisplayNameForFile(const std::string& file);
// Entry name to display name of every picture the index in `folder` names; empty when it cannot
// be read.
std::unordered_map<std::string, std::string> ReadDisplayNames(const std::string& folder);

// The extensions the import takes, lower case.
inline constexpr const char* kPhotoExtensions[] = {".jpg", ".jpeg", ".png", ".bmp", ".gif",
                                                   ".tga", ".webp"};
// The image files of `folder` the import takes, sorted. Names with control characters are left
// out, since the index could not hold them; with `unfit` they are added there, and so are the
// image files of folders inside `folder`, which the import does not read.
std::vector<std::string> ListPhotoFiles(const std::string& folder, std::vector<Skipped>* unfit = nullptr);
// True for a plain file name with one of those extensions (ignoring case).
bool IsPhotoName(const std::string& name);

// Copies a photo named on the command line (with a photo's extension) into `pictures` unless a file of the same name and
// contents lies there already; a different file of that name gets a "-2", "-3", ... before its
// extension. The name inside `pictures`, or empty when the photo could not be read or written.
std::string AdoptPhoto(const std::string& path, const std::string& pictures);

}  // namespace photos
