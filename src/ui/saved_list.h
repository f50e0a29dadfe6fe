// The open dialog's list of saved puzzles: one entry per preview file beside the executable, newest
// found first. The list is built from the file names alone; an entry's thumbnail is read when its
// row is first shown and kept while the list lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "ui/list_state.h"

struct SavedEntry {
  char name[16] = "";                     // the preview file's name up to its first dot
  std::string path;                       // the preview file
  std::unique_ptr<uint16_t[]> thumbnail;  // 200 x 150, display layout, once read
  bool large = false;                     // a save of the large table ("NAME.prl"), not of the classic one
  SavedEntry* next = nullptr;
  SavedEntry* previous = nullptr;

  const char* Name() const { return name; }
  const char* Title() const { return name; }
  void DrawPreview(const DrawTarget& to, const Placement& at) const {
    if (thumbnail) Blit16(to, at, thumbnail.get());
  }
};

class SavedList : public ui::EntryList<SavedEntry> {
 public:
  // Reads the entry's thumbnail once; false when the file is no readable 200 x 150 preview.
  bool Prepare(SavedEntry& e);
  // Saved previews this list read (for tests and benchmarks).
  int ReadPreviews() const { return readPreviews_; }
  // The display layout the thumbnails are read into (5-6-5 until given; it outlives the list).
  void UseLayout(const PixelLayout* layout) { layout_ = layout; }

 private:
  int readPreviews_ = 0;
  const PixelLayout* layout_ = nullptr;
};

// Lists every "*.prv" file of `directory` whose name before the first dot is a puzzle name; the
// selection and the first row become the head. An entry with a large table's save ("NAME.prl")
// and no classic one ("NAME.prp") is a large one. Nothing is read: a file that is no readable
// 200 x 150 preview leaves the list when its row is first shown (ui::PrepareShownRows).
void BuildSavedList(SavedList& list, const std::string& directory);
