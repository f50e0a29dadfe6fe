// Building and freeing the new-puzzle dialog's list of pictures from the ".yav" packs.
#include "ui/picture_list.h"

#include <new>

#include "app/puzzle_app.h"
#include "pack/pack.h"
#include "pack/pack_library.h"

#include "res/picture.h"

namespace {
constexpr uint32_t kPictureTag = MakeTag("fons");

// The entry for one directory record, or nullptr when it is no usable puzzle picture.
PictureEntry* MakeEntry(const char* entryName, const char* packName) {
  Picture* picture = new (std::nothrow) Picture(entryName, packName);
  if (!picture) return nullptr;
  picture->Load();
  if (!picture->IsLoaded() || picture->Width() != picture_list::kPictureWidth ||
      picture->Height() != picture_list::kPictureHeight || !picture->GetPixels()) {
    delete picture;
    return nullptr;
  }
  auto entry = std::unique_ptr<PictureEntry>(new (std::nothrow) PictureEntry);
  uint8_t* preview = new (std::nothrow) uint8_t[picture_list::kPreviewWidth * picture_list::kPreviewHeight];
  if (!entry || !preview) {
    delete[] preview;
    delete picture;
    return nullptr;
  }
  entry->picture = picture;
  entry->preview.reset(preview);
  MakePreview(picture->GetPixels(), preview);
  return entry.release();
}
}  // namespace

void MakePreview(const uint8_t* pixels, uint8_t* preview) {
  using namespace picture_list;
  for (int r = 0; r < kPreviewHeight; ++r) {
    const uint8_t* row = pixels + static_cast<size_t>(r * kPictureHeight / kPreviewHeight) * kPictureWidth;
    for (int c = 0; c < kPreviewWidth; ++c) preview[r * kPreviewWidth + c] = row[c * kPictureWidth / kPreviewWidth];
  }
}

void BuildPictureList(PuzzleApp& app) {
  FreePictureList(app);
  PackLibrary* library = Library();
  if (library) {
    for (const std::string& file : library->PackFiles()) {
      // A file that is no pack (or whose name is no pack name) hides nothing of the files after it.
      Pack* pack = library->GetPack(file.c_str());
      if (!pack) continue;
      for (int i = 0; i < pack->EntryCount() && app.pictureCount < picture_list::kMaxEntries; ++i) {
        const PackEntry& record = pack->Entry(i);
        if (record.tag != kPictureTag || record.name[0] == '\0') continue;
        char name[16] = {};
        for (int k = 0; k < 15 && record.name[k]; ++k) name[k] = record.name[k];
        PictureEntry* entry = MakeEntry(name, file.c_str());
        if (!entry) continue;
        entry->next = app.pictureList;
        if (app.pictureList) app.pictureList->previous = entry;
        app.pictureList = entry;
        ++app.pictureCount;
      }
    }
  }
  app.pictureSel = app.pictureTop = app.pictureList;
  app.pictureSelIndex = app.pictureTopIndex = app.pictureSelRow = 0;
}

void FreePictureList(PuzzleApp& app) {
  PictureEntry* e = app.pictureList;
  // The head is found from any entry through the previous links.
  if (!e) e = app.pictureSel;
  while (e && e->previous) e = e->previous;
  while (e) {
    PictureEntry* next = e->next;
    delete e->picture;
    delete e;
    e = next;
  }
  app.pictureList = app.pictureSel = app.pictureTop = nullptr;
  app.pictureSelIndex = app.pictureTopIndex = app.pictureSelRow = 0;
  app.pictureCount = 0;
}
