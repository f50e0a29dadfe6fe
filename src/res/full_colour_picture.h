// A full-colour picture: the "rgb0" entry of a picture, read into 32-bit pixels for tables drawn
// at the window's own resolution. Unlike the classic resource objects it takes its pack from the
// caller and keeps its own pixels: the entry is read uncached, once, and never shared.
#pragma once

#include <cstdint>
#include <vector>

class Pack;

class FullColourPicture {
 public:
  // Reads the full-colour entry `name` of `pack`, replacing what was held. False, and nothing
  // held, when the pack has no such entry or it is damaged in any way.
  bool Load(Pack& pack, const char* name);
  // Takes `width` x `height` straight RGBA pixels (their alpha dropped), as a full-colour entry
  // made of them reads back. False, and nothing held, for sizes such an entry cannot have.
  bool Adopt(const uint8_t* rgba, int width, int height);
  void Unload();

  bool IsLoaded() const { return width_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Width x height pixels 0xFFRRGGBB, rows top to bottom; nullptr when not loaded.
  const uint32_t* Pixels() const { return IsLoaded() ? pixels_.data() : nullptr; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};
