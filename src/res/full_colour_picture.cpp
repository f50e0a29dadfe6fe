// Reading a full-colour picture. Every size is checked before anything is allocated for it: the
// record's sizes against the largest entry the layout allows, then the entry's own header.
#include "res/full_colour_picture.h"

#include <memory>
#include <new>

#include "pack/colour_entry.h"
#include "pack/pack.h"

namespace {
constexpr uint64_t kLargestEntry =
    colour_entry::kHeaderSize + colour_entry::FilteredSize(colour_entry::kMaxSide, colour_entry::kMaxSide);
}  // namespace

// Width and height are set only after Decode succeeds, so every failure leaves them at 0, even
// when a picture was loaded before.
bool FullColourPicture::Load(Pack& pack, const char* name) {
  Unload();
  const PackEntry* record = pack.FindEntry(name, colour_entry::kTag);
  // The sizes come from the pack's record, so they are bounded before they decide how much to
  // allocate.
  if (!record || record->unpackedSize < colour_entry::kHeaderSize || record->unpackedSize > kLargestEntry ||
      !pack.BlockFits(record->dataOffset, record->unpackedSize, record->storedSize))
    return false;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[record->unpackedSize]);
  if (!data || pack.ReadBlock(record->dataOffset, data.get(), record->unpackedSize, record->storedSize) != record->unpackedSize)
    return false;
  colour_entry::Header header;
  if (!colour_entry::Decode({data.get(), record->unpackedSize}, header, pixels_)) return false;
  width_ = header.width;
  height_ = header.height;
  return true;
}

void FullColourPicture::Unload() {
  width_ = height_ = 0;
  pixels_.clear();
  // clear alone would keep the capacity, so the vector is also asked to give its memory back.
  pixels_.shrink_to_fit();
}

// Copies four bytes per pixel from rgba, which must not point into this object's own pixels, as
// Unload drops them first.
bool FullColourPicture::Adopt(const uint8_t* rgba, int width, int height) {
  Unload();
  if (!rgba || width <= 0 || height <= 0 || width > colour_entry::kMaxSide || height > colour_entry::kMaxSide) return false;
  pixels_.resize(static_cast<size_t>(width) * height);
  // The source's alpha is ignored and every pixel made opaque: bytes 0x10, 0x20, 0x30 become
  // 0xFF102030.
  for (size_t i = 0; i < pixels_.size(); ++i, rgba += 4)
    pixels_[i] = 0xFF000000u | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | uint32_t{rgba[2]};
  width_ = width;
  height_ = height;
  return true;
}
