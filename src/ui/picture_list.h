// One entry of the new-puzzle dialog's list: a picture of a ".yav" pack and its preview.
#pragma once

#include <cstdint>
#include <memory>

class Picture;

struct PictureEntry {
  Picture* picture = nullptr;          // owned; its entry name is shown, its pack is the puzzle's pack
  std::unique_ptr<uint8_t[]> preview;  // 200 x 150 palette indices
  PictureEntry* next = nullptr;
  PictureEntry* previous = nullptr;
};
