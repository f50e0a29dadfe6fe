// The player's photo pack, grown in place one photo at a time. A photo's data, a new preview table
// and a new directory go after everything the file holds; only then, once they are on the disk,
// does the header name the new directory. The old directory and every picture it names stay
// where they were, so a kill at any moment leaves the pack as it was before that photo or with
// it, and a pack already open keeps reading its entries. What the old directories and tables
// held becomes dead space; a whole rewrite (PackWriter) drops it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "photos/photo_import.h"
#include "res/picture_previews.h"

namespace photos {

class PhotoPack {
 public:
  // Reads the pack at `path`. A missing pack, or one whose directory cannot be read, reads as
  // empty: the first change writes a new file in its place.
  explicit PhotoPack(std::string path);

  // Both the picture and its full-colour entry are there, inside the file.
  bool Has(const std::string& entry) const;
  // The pictures it lists.
  std::vector<std::string> Pictures() const;
  // Drops every picture not named in `keep` from the directory (their data stay, unread); writes
  // nothing when there is none to drop. False when the file could not be written.
  bool KeepOnly(const std::set<std::string>& keep);
  // Adds the photo under `entry`, in place of a picture of that name. False, with the pack on the
  // disk as it was, when it could not be written or would pass 4 GiB.
  bool Add(const std::string& entry, const imaging::StoredPhoto& photo);
  // Bytes of the file that no directory record reaches any more (for the figures, and to tell
  // when a rewrite is due).
  uint64_t DeadBytes() const { return dead_; }
  // Writes the pack again with only what its directory reaches, through a new file moved over the
  // old one (a kill at any moment leaves one or the other whole), when the dead bytes are at least
  // a quarter of the file and 1 MiB. True when there was nothing to do or it was done.
  bool Compact();

 private:
  // Writes `tail` (blocks whose records' offsets count from its start), the table and the
  // directory after the file's end and names them in the header; `records` and `previews` are
  // the whole new directory and table, those from `tail` among them at offsets from 0.
  bool Write(const std::vector<uint8_t>& tail, std::vector<PackEntry> records,
             std::vector<picture_previews::TableRecord> previews, size_t fromTail, size_t previewsFromTail);

  std::string path_;
  bool exists_ = false;       // a pack with a readable directory lies at path_
  uint8_t header_[40] = {};
  uint64_t dataOrigin_ = 40;
  std::vector<PackEntry> records_;  // every record but the preview table's, in order
  std::vector<picture_previews::TableRecord> previews_;
  uint64_t size_ = 0;  // of the file
  uint64_t dead_ = 0;
  // The bytes a file of these records, table and directory needs; dead_ from size_.
  void CountDead();
};

}  // namespace photos
