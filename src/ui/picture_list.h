// The new-puzzle dialog's list: one entry per puzzle picture of the ".yav" packs of the game's
// folder and the player's; the last picture found heads the list. The list is built from the
// packs' directories alone; a picture's 200 x 150 preview is made when its row is first shown (from
// the pack's own preview table when it has one, else by decoding the picture) and kept while the
// list lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/blit.h"
#include "res/picture_previews.h"
#include "ui/list_state.h"

struct PictureEntry {
  char name[16] = "";  // the picture's entry name: the puzzle's name, its save's key
  char pack[16] = "";  // the ".yav" file it lies in: the puzzle's pack
  std::string title;   // the name shown in the list: a photo's whole name, else empty for `name`
  // The block of the pack's ready-made preview of it; unpackedSize 0 when there is none.
  picture_previews::TableRecord ready;
  // A photo of Pictures/ not converted yet (its name inside Pictures/): the puzzle converts it
  // first, and its preview is a quick look at the file. Empty for a picture of a pack.
  std::string photoFile;
  std::unique_ptr<uint8_t[]> preview;   // 200 x 150 palette indices, once made
  std::unique_ptr<uint16_t[]> palette;  // its 256 colours in the display layout, once made
  PictureEntry* next = nullptr;
  PictureEntry* previous = nullptr;

  const char* Name() const { return name; }
  const char* Title() const { return title.empty() ? name : title.c_str(); }
  const char* PackName() const { return pack; }
  // The preview with the picture's palette, once made.
  void DrawPreview(const DrawTarget& to, const Placement& at) const;
};

class PackLibrary;
namespace photos {
class PhotoStore;
}

namespace picture_list {
constexpr int kPictureWidth = picture_previews::kPictureWidth;
constexpr int kPictureHeight = picture_previews::kPictureHeight;
constexpr int kPreviewWidth = picture_previews::kPreviewWidth;
constexpr int kPreviewHeight = picture_previews::kPreviewHeight;
// Bounds what a folder full of packs can make the list hold.
constexpr int kMaxEntries = 1024;
}  // namespace picture_list

class PictureList;
void BuildPictureList(PictureList& list, PackLibrary* library, const std::string& photosFolder = {},
                      const photos::PhotoStore* store = nullptr);

class PictureList : public ui::EntryList<PictureEntry> {
 public:
  // Makes the entry's preview once, from the pack's preview table when it has one, else by
  // decoding the picture; false when it turns out to be no 752 x 564 picture.
  bool Prepare(PictureEntry& e);
  // Pictures this list decoded to make previews (for tests and benchmarks).
  int DecodedPictures() const { return decodedPictures_; }

 private:
  PackLibrary* library_ = nullptr;  // the packs of the last build
  std::string photosFolder_;
  int decodedPictures_ = 0;

  friend void BuildPictureList(PictureList& list, PackLibrary* library, const std::string& photosFolder,
                               const photos::PhotoStore* store);
};

// Lists every "fons" record large enough for a 752 x 564 picture of every pack of the library's
// PackFiles, in that order, each new entry at the head. A file that is no pack is skipped. The
// player's photos are shown under the display names of the photo index in `photosFolder`.
// Selection and first row become the head, the indices 0. Nothing is decoded: a record that turns
// out to be no 752 x 564 picture leaves the list when its row is first shown (ui::PrepareShownRows).
// With `store`, the player's photos are its photos in file order, converted or waiting, each
// waiting one listed under the entry name it will have.
void BuildPictureList(PictureList& list, PackLibrary* library, const std::string& photosFolder,
                      const photos::PhotoStore* store);
using picture_previews::MakePreview;
