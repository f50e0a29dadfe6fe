// A picture's index pixels looked up once in its palette. Drawing then copies 16-bit rows, or
// their opaque stretches, in place of one palette lookup per pixel. The copy costs two bytes per
// pixel (and 8 bytes per stretch for a transparent picture), is made on the first draw, and is
// made again whenever the palette, the pixels' address or the size differ from what it was made
// from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/opaque_spans.h"

class ConvertedPixels {
 public:
  // palette[pixels[i]] for each of the width x height pixels (on the plain loops when `plain`);
  // nullptr when there is no memory for them (the caller then looks them up itself).
  const uint16_t* For(const uint16_t* palette, const uint8_t* pixels, int width, int height, bool plain);
  // The opaque stretches of the copy For last gave, found on first use.
  const OpaqueSpans& Spans();
  // Lets the copy go.
  void Clear();
  size_t Bytes() const { return (data_ ? count_ * sizeof(uint16_t) : 0) + spans_.Bytes(); }

 private:
  std::unique_ptr<uint16_t[]> data_;
  size_t count_ = 0;
  const uint8_t* source_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  uint16_t palette_[256] = {};
  OpaqueSpans spans_;
  bool spansFound_ = false;
};
