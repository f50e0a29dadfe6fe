// The player's own photos: image files put into "Pictures/" inside the player's folder become
// puzzle pictures of the game's own pack "myphotos.yav" beside it. "myphotos.idx" remembers each
// file's size and modification time as converted, so that a start converts only what is new or
// changed; a missing or damaged index only means converting again.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "res/picture_previews.h"

namespace photos {

constexpr const char* kPicturesFolder = "Pictures/";
constexpr const char* kPackName = "myphotos.yav";
constexpr const char* kIndexName = "myphotos.idx";

struct IndexRecord {
  std::string file;  // plain name inside Pictures/
  uint64_t size = 0;
  int64_t mtime = 0;
  std::string entry;  // the picture's entry name; empty for a file that could not be read
  bool operator==(const IndexRecord&) const = default;
};

// The records of an index file; false (and none) when it is missing or damaged in any way.
bool ReadIndex(const std::string& path, std::vector<IndexRecord>& records);
bool WriteIndex(const std::string& path, const std::vector<IndexRecord>& records);

// The extensions the import takes, lower case.
inline constexpr const char* kPhotoExtensions[] = {".jpg", ".jpeg", ".png", ".bmp", ".gif",
                                                   ".tga", ".webp"};
// The image files of `folder` the import takes, sorted; names with control characters are left
// out, since the index could not hold them.
std::vector<std::string> ListPhotoFiles(const std::string& folder);
// True for a plain file name with one of those extensions (ignoring case).
bool IsPhotoName(const std::string& name);

// Copies a photo named on the command line (with a photo's extension) into `pictures` unless a file of the same name and
// contents lies there already; a different file of that name gets a "-2", "-3", ... before its
// extension. The name inside `pictures`, or empty when the photo could not be read or written.
std::string AdoptPhoto(const std::string& path, const std::string& pictures);

// One start's import for the player's folder `folder`. Plan on construction; Step converts one
// file; once Finished, Commit writes the pack and the index.
class PhotoImport {
 public:
  explicit PhotoImport(const std::string& folder);

  // Nothing to convert and nothing to drop: the pack and the index stand as they are.
  bool UpToDate() const { return upToDate_; }
  int Total() const { return static_cast<int>(toConvert_); }
  int Done() const { return static_cast<int>(converted_); }
  bool Finished() const { return next_ >= files_.size(); }
  // The file the next Step converts, or empty.
  std::string Current() const;
  // Carries over unchanged files up to the next one to convert and converts that one.
  void Step();
  // Writes the pack (when it changed) and the index; false when either could not be written.
  bool Commit();
  // Files this run could not read, each with the reason.
  const std::vector<std::string>& Failures() const { return failures_; }
  // The entry name of a file of Pictures/ after the run; empty when it has none.
  std::string EntryOf(const std::string& file) const;

 private:
  struct Work {
    IndexRecord record;
    bool convert = false;
  };
  void CarryOver(Work& work);

  std::string folder_;
  std::vector<Work> files_;
  size_t next_ = 0;
  size_t toConvert_ = 0;
  size_t converted_ = 0;
  bool upToDate_ = false;
  PackWriter pack_;
  picture_previews::PreviewTableWriter previews_;  // the list's previews of every picture in pack_
  std::set<std::string> taken_;
  std::vector<std::string> failures_;
};

}  // namespace photos
