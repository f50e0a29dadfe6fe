// The looked-up copy of a picture's pixels; see converted_pixels.h.
#include "res/converted_pixels.h"

#include <cstring>
#include <new>

#include "gfx/blit.h"
#include "gfx/palette_lookup.h"

const uint16_t* ConvertedPixels::For(const uint16_t* palette, const uint8_t* pixels, int width, int height, bool plain) {
  if (!palette || !pixels || width <= 0 || height <= 0) return nullptr;
  // The palette is compared on every draw: 512 bytes against a picture's worth of lookups, and
  // no change to it can leave a stale copy on the screen.
  if (data_ && source_ == pixels && width_ == width && height_ == height &&
      std::memcmp(palette_, palette, sizeof palette_) == 0)
    return data_.get();
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!data_ || count_ != count) {
    data_.reset(new (std::nothrow) uint16_t[count]);
    count_ = data_ ? count : 0;
    if (!data_) return nullptr;
  }
  LookupRect(data_.get(), width, pixels, width, palette, width, height, false, plain);
  std::memcpy(palette_, palette, sizeof palette_);
  source_ = pixels;
  width_ = width;
  height_ = height;
  spansFound_ = false;
  return data_.get();
}

const OpaqueSpans& ConvertedPixels::Spans() {
  if (!spansFound_ && data_) {
    FindOpaqueSpans(data_.get(), width_, height_, spans_);
    spansFound_ = true;
  }
  return spans_;
}

void ConvertedPixels::Clear() {
  data_.reset();
  spans_ = OpaqueSpans();
  spansFound_ = false;
  count_ = 0;
  source_ = nullptr;
  width_ = height_ = 0;
}
