// The new-puzzle dialog's list: one entry per puzzle picture of the ".yav" packs of the game's
// folder and the player's, with a 200 x 150 preview; the last picture found heads the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/blit.h"
#include "ui/list_state.h"

class Picture;

struct PictureEntry {
  Picture* picture = nullptr;          // owned; its entry name is shown, its pack is the puzzle's pack
  std::unique_ptr<uint8_t[]> preview;  // 200 x 150 palette indices
  PictureEntry* next = nullptr;
  PictureEntry* previous = nullptr;

  // The picture's entry name, or "" without a picture.
  const char* Name() const;
  // The preview with the picture's palette, once the picture is loaded.
  void DrawPreview(const Placement& at) const;
};

namespace picture_list {
constexpr int kPictureWidth = 752;
constexpr int kPictureHeight = 564;
constexpr int kPreviewWidth = 200;
constexpr int kPreviewHeight = 150;
// Every listed picture stays loaded while the dialog is open; this bounds what a folder full of
// packs can make us hold.
constexpr int kMaxEntries = 1024;
}  // namespace picture_list

// Lists every "fons" picture of 752 x 564 of every pack of the library's PackFiles, in that order,
// each new entry at the head. A file that is no pack is skipped. Selection and first row become
// the head, the indices 0.
void BuildPictureList(ui::ListState<PictureEntry>& list);
// Destroys every entry with its picture and preview; the list is then empty. Safe when empty.
void FreePictureList(ui::ListState<PictureEntry>& list);
// Preview byte (c, r) is the picture's index at (c * 752 / 200, r * 564 / 150); `pixels` holds a
// 752 x 564 picture.
void MakePreview(const uint8_t* pixels, uint8_t* preview);
