// Stream decoders (being written).
#include "pack/unpack.h"

#include <cstring>

size_t UnpackStream(uint8_t* destination, size_t capacity, const uint8_t* source, size_t sourceLength) {
  if (sourceLength == 0) return 0;
  size_t n = sourceLength < capacity ? sourceLength : capacity;
  std::memcpy(destination, source, n);
  return sourceLength;
}
