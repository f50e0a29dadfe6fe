// libFuzzer target: UnpackStream on any bytes. The first two bytes choose the destination's size
// (up to 64 KiB, allocated exactly, so the sanitizers see every write past it: eight windows and
// more, enough for every back reference); the rest is the stream. Every output byte is read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "pack/unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
  std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity : 1]);
  // A new decoder each time, so that every input decodes the same on its own.
  auto decoder = std::make_unique<StreamDecoder>();
  const size_t held = decoder->UnpackStream(out.get(), capacity, data + 2, size - 2);
  // Only what was written may be read: the held size, cut to the destination.
  fuzz::Keep(fuzz::Touch(out.get(), held < capacity ? held : capacity));
  return 0;
}
