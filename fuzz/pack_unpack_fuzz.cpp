// libFuzzer target: UnpackStream on any bytes. The first two bytes choose the destination's size
// (up to 1 MiB, allocated exactly, so the sanitizers see every write past it); the rest is the
// stream. Every output byte is read afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pack/bytes.h"
#include "pack/unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t capacity = static_cast<size_t>(ReadLe16(data)) * 16;
  std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity : 1]);
  size_t held = UnpackStream(out.get(), capacity, data + 2, size - 2);
  // Only what was written may be read: the held size, cut to the destination.
  size_t written = held < capacity ? held : capacity;
  unsigned sum = 0;
  for (size_t i = 0; i < written; ++i) sum += out[i];
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
