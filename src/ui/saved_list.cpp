// Building the open dialog's list from the preview files' names, and reading each thumbnail when
// its row is first shown.
#include "ui/saved_list.h"

#include <cstring>
#include <set>

#include "gfx/pixel_layout.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "save/block_file.h"
#include "save/felt_save.h"
#include "save/saved_puzzle.h"

bool SavedList::Prepare(SavedEntry& e) {
  if (e.thumbnail) return true;
  auto pixels = std::make_unique<uint16_t[]>(saved_puzzle::kPreviewPixels);
  ++readPreviews_;
  BlockFile stream(e.path, BlockFile::Mode::Read);
  if (!ReadPreviewFile(stream, pixels.get(), layout_ ? *layout_ : PixelLayout{})) return false;
  e.thumbnail = std::move(pixels);
  return true;
}

void BuildSavedList(SavedList& list, const std::string& directory) {
  list.Free();
  std::set<std::string> large;
  for (const std::string& file : FindFiles(directory, felt_save::kExtension)) large.insert(file.substr(0, file.size() - 4));
  for (const std::string& file : FindFiles(directory, ".prv")) {
    // The puzzle's name is the file's name up to its first dot.
    std::string name = file.substr(0, file.find('.'));
    if (name.empty() || name.size() > 15 || !IsPlainName(name.c_str())) continue;
    auto* e = new SavedEntry;
    std::memcpy(e->name, name.c_str(), name.size() + 1);
    e->path = directory + file;
    e->large = large.count(name) != 0 && !FileExists(SavedPuzzlePath(directory, e->name, ".prp"));
    list.PushFront(e);
  }
  list.Rewind();
}
