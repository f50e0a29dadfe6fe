// Building and freeing the new-puzzle dialog's list of pictures from the ".yav" packs.
#include "ui/picture_list.h"

#include <new>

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

const char* PictureEntry::Name() const { return picture ? picture->EntryName() : ""; }

void PictureEntry::DrawPreview(const Placement& at) const {
  if (picture && picture->IsLoaded() && preview) BlitIndexed(at, picture->GetPalette(), preview.get());
}

void MakePreview(const uint8_t* pixels, uint8_t* preview) {
  using namespace picture_list;
  for (int r = 0; r < kPreviewHeight; ++r) {
    const uint8_t* row = pixels + static_cast<size_t>(r * kPictureHeight / kPreviewHeight) * kPictureWidth;
    for (int c = 0; c < kPreviewWidth; ++c) preview[r * kPreviewWidth + c] = row[c * kPictureWidth / kPreviewWidth];
  }
}

void BuildPictureList(ui::ListState<PictureEntry>& list) {
  FreePictureList(list);
  PackLibrary* library = Library();
  if (library) {
    for (const std::string& file : library->PackFiles()) {
      // A file that is no pack (or whose name is no pack name) hides nothing of the files after it.
      Pack* pack = library->GetPack(file.c_str());
      if (!pack) continue;
      for (int i = 0; i < pack->EntryCount() && list.count < picture_list::kMaxEntries; ++i) {
        const PackEntry& record = pack->Entry(i);
        if (record.tag != kPictureTag || record.name[0] == '\0') continue;
        char name[16] = {};
        for (int k = 0; k < 15 && record.name[k]; ++k) name[k] = record.name[k];
        PictureEntry* entry = MakeEntry(name, file.c_str());
        if (!entry) continue;
        entry->next = list.head;
        if (list.head) list.head->previous = entry;
        list.head = entry;
        ++list.count;
      }
    }
  }
  list.Rewind();
}

void FreePictureList(ui::ListState<PictureEntry>& list) {
  PictureEntry* e = list.head;
  // The head is found from any entry through the previous links.
  if (!e) e = list.sel;
  while (e && e->previous) e = e->previous;
  while (e) {
    PictureEntry* next = e->next;
    delete e->picture;
    delete e;
    e = next;
  }
  list.head = list.sel = list.top = nullptr;
  list.selIndex = list.topIndex = list.selRow = 0;
  list.count = 0;
}
