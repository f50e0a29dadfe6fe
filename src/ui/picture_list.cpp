// Building and freeing the new-puzzle dialog's list of pictures from the ".yav" packs, and making
// each entry's preview when it is first shown.
#include "ui/picture_list.h"

#include <array>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "photos/photo_folder.h"
#include "photos/photo_import.h"
#include "photos/photo_store.h"

#include "res/picture.h"

namespace {
// Fills the new-puzzle dialog's list from the packs' entry tables, taking the player's pack from
// the photo store when one is given. Prepare later gives an entry its pixels and palette by one of
// three routes: a quick look at a waiting photo's file, the pack's ready block, or a full decode.
// It reads through the library pointer and folder kept by the last build, so that library must
// stay alive as long as entries are prepared.
constexpr uint32_t kPictureTag = MakeTag("fons");
// A record smaller than this cannot hold a 752 x 564 picture, so it is never listed.
constexpr uint32_t kPictureEntrySize =
    Picture::kPixelOffset + static_cast<uint32_t>(picture_list::kPictureWidth * picture_list::kPictureHeight);
// Copies at most 15 characters; the zero fill leaves a terminator after them, and a null `from`
// gives an empty name.
void CopyName(char (&to)[16], const char* from) {
  std::memset(to, 0, sizeof to);
  for (size_t i = 0; from && i < 15 && from[i]; ++i) to[i] = from[i];
}

// From the pack's preview table: the stored palette and the sampled indices.
bool ReadReadyPreview(PackLibrary* library, PictureEntry& e, uint8_t* preview, uint16_t* palette) {
  Pack* pack = library ? library->GetPack(e.pack) : nullptr;
  if (!pack) return false;
  std::vector<uint8_t> block(picture_previews::kBlockSize);
  // A block that does not come out at exactly kBlockSize bytes is refused, and Prepare then
  // decodes the picture instead.
  if (pack->ReadBlock(e.ready.offset, block.data(), e.ready.unpackedSize, e.ready.storedSize) != block.size())
    return false;
  // The block opens with 256 little-endian 16-bit colours, so colour 10 lies in bytes 20 and 21;
  // the preview's indices follow at kPaletteBytes.
  for (int i = 0; i < 256; ++i) palette[i] = ReadLe16(block.data() + 2 * i);
  PaletteToDisplayLayout(library->Layout(), palette);
  std::memcpy(preview, block.data() + picture_previews::kPaletteBytes, picture_previews::kPreviewPixels);
  return true;
}

// Decodes the picture for its palette and preview and lets it go again.
bool DecodePreview(PackLibrary* library, const PictureEntry& e, uint8_t* preview, uint16_t* palette) {
  Picture* picture = new (std::nothrow) Picture(library, e.name, e.pack);
  if (!picture) return false;
  picture->Load();
  // Listing checked only the record's size, so the real dimensions are tested here, before
  // MakePreview samples the pixels.
  const bool fits = picture->IsLoaded() && picture->Width() == picture_list::kPictureWidth &&
                    picture->Height() == picture_list::kPictureHeight && picture->GetPixels() && picture->GetPalette();
  if (fits) {
    std::memcpy(palette, picture->GetPalette(), 256 * sizeof(uint16_t));
    MakePreview(picture->GetPixels(), preview);
  }
  delete picture;
  return fits;
}
// The store's photos in file order; `pack` (the player's, when there is one yet) holds the
// converted ones.
void AddStorePhotos(PictureList& list, Pack* pack, const photos::PhotoStore& store,
                    const std::unordered_map<std::string, picture_previews::TableRecord>& ready) {
  for (const photos::Photo& photo : store.Photos()) {
    if (list.count >= picture_list::kMaxEntries) return;
    if (photo.state == photos::Photo::State::Failed) continue;
    const std::string& name = photo.record.entry;
    const PackEntry* record = nullptr;
    // A converted photo is listed only if the pack really holds a large enough record of it; for a
    // waiting one `record` stays null.
    if (photo.state == photos::Photo::State::Ready) {
      record = pack ? pack->FindEntry(name.c_str(), kPictureTag) : nullptr;
      if (!record || record->unpackedSize < kPictureEntrySize) continue;
    }
    auto entry = std::unique_ptr<PictureEntry>(new (std::nothrow) PictureEntry);
    if (!entry) return;
    CopyName(entry->name, name.c_str());
    CopyName(entry->pack, photos::kPackName);
    if (photo.record.display != name) entry->title = photo.record.display;
    // A null `record` here means the photo still waits, and the file name set for it sends Prepare
    // to the quick look instead of the pack.
    if (!record) entry->photoFile = photo.record.file;
    if (auto found = ready.find(name); record && found != ready.end()) entry->ready = found->second;
    list.PushFront(entry.release());
  }
}
}  // namespace

// Both buffers are filled as locals and moved into the entry together at the end, so a failure
// leaves no half-made preview and a later call starts afresh.
bool PictureList::Prepare(PictureEntry& e) {
  if (e.preview && e.palette) return true;
  std::unique_ptr<uint8_t[]> made(new (std::nothrow) uint8_t[picture_previews::kPreviewPixels]);
  std::unique_ptr<uint16_t[]> colours(new (std::nothrow) uint16_t[256]);
  if (!made || !colours) return false;
  // Tested first because a waiting photo was listed without a pack record to read from.
  if (!e.photoFile.empty()) {
    std::vector<uint8_t> indices;
    std::array<uint16_t, 256> stored{};
    if (!imaging::QuickPreview(photosFolder_ + photos::kPicturesFolder + e.photoFile, indices, stored)) return false;
    std::memcpy(made.get(), indices.data(), picture_previews::kPreviewPixels);
    std::memcpy(colours.get(), stored.data(), sizeof stored);
    PaletteToDisplayLayout(library_ ? library_->Layout() : PixelLayout{}, colours.get());
  } else if (e.ready.unpackedSize == 0 || !ReadReadyPreview(library_, e, made.get(), colours.get())) {
    // Counted before the attempt, so a picture that fails to decode counts too.
    ++decodedPictures_;
    if (!DecodePreview(library_, e, made.get(), colours.get())) return false;
  }
  e.preview = std::move(made);
  e.palette = std::move(colours);
  return true;
}

void PictureEntry::DrawPreview(const DrawTarget& to, const Placement& at) const {
  if (preview && palette) BlitIndexed(to, at, palette.get(), preview.get());
}

void BuildPictureList(PictureList& list, PackLibrary* library, const std::string& photosFolder,
                      const photos::PhotoStore* store) {
  // The old entries go before the library and folder they were built from are replaced; with a
  // null library the list then stays empty.
  list.Free();
  list.library_ = library;
  list.photosFolder_ = photosFolder;
  if (library) {
    const std::unordered_map<std::string, std::string> titles =
        photosFolder.empty() ? std::unordered_map<std::string, std::string>() : photos::ReadDisplayNames(photosFolder);
    bool storeListed = false;
    for (const std::string& file : library->PackFiles()) {
      // If the list is full before the player's pack is reached, `storeListed` stays false, but
      // AddStorePhotos then returns at its first photo.
      if (list.count >= picture_list::kMaxEntries) break;
      // A file that is no pack (or whose name is no pack name) hides nothing of the files after it.
      Pack* pack = library->GetPack(file.c_str());
      if (!pack) continue;
      // Preview records by entry name; emplace keeps the first when a name occurs twice.
      std::unordered_map<std::string, picture_previews::TableRecord> ready;
      for (const picture_previews::TableRecord& r : picture_previews::ReadTable(*pack)) ready.emplace(r.name, r);
      // The store's photos stand in for this pack's own entries, so the loop below is skipped and
      // no photo is listed twice.
      if (store && file == photos::kPackName) {
        AddStorePhotos(list, pack, *store, ready);
        storeListed = true;
        continue;
      }
      for (int i = 0; i < pack->EntryCount() && list.count < picture_list::kMaxEntries; ++i) {
        const PackEntry& record = pack->Entry(i);
        if (record.tag != kPictureTag || record.name[0] == '\0' || record.unpackedSize < kPictureEntrySize) continue;
        auto entry = std::unique_ptr<PictureEntry>(new (std::nothrow) PictureEntry);
        if (!entry) break;
        // The copy stops at 15 characters, so the name is terminated even if the record's field is
        // not, and can serve as a lookup key.
        char name[16] = {};
        for (int k = 0; k < 15 && record.name[k]; ++k) name[k] = record.name[k];
        CopyName(entry->name, name);
        CopyName(entry->pack, file.c_str());
        // Display names belong to the player's photos alone; a like-named picture in another pack
        // keeps its entry name.
        if (file == photos::kPackName)
          if (auto title = titles.find(name); title != titles.end() && title->second != name) entry->title = title->second;
        if (auto found = ready.find(name); found != ready.end()) entry->ready = found->second;
        // Pushing at the head reverses the order found: a1 and a2 from one pack, then b1 from the
        // next, are listed as b1, a2, a1.
        list.PushFront(entry.release());
      }
    }
    // No pack of the player's yet: the photos wait, all of them.
    if (store && !storeListed) AddStorePhotos(list, nullptr, *store, {});
  }
  list.Rewind();
}
