// Animation: a descriptor entry naming one picture block per frame; the object shows one frame at
// a time. A two-frame animation is a button (frame 1 while the pointer is over it).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "res/picture.h"

class Animation : public Picture {
 public:
  Animation(PackLibrary* packs, const char* entryName, const char* packName) : Picture(packs, entryName, packName) {}
  ~Animation() override;

  void Unload() override;
  // Reads every frame; one frame that cannot be read leaves the whole animation unloaded.
  void Load() override;

  // Nothing when i is the current frame, outside 0..FrameCount()-1, or the object is not loaded.
  void SetFrame(int i);
  // The next frame; the last one stays.
  void NextFrame();
  // Moves every frame.
  void MoveAllBy(int dx, int dy);

  int FrameCount() const { return frameCount; }
  int CurrentFrame() const { return currentFrame; }

 private:
  struct Frame {
    std::unique_ptr<uint8_t[]> buffer;
    Placement* placement = nullptr;
    uint16_t* palette = nullptr;
    uint8_t* pixels = nullptr;
    ConvertedPixels converted;
  };
  void FreeFrames();

  std::vector<Frame> frames;
  int frameCount = 0;
  int currentFrame = 0;
};
