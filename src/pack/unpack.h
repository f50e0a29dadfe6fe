// The decoder of the compressed streams that pack directories, entries and blocks are stored in:
// a method byte, an output size, then LZSS (method 2) or static-Huffman LZ (methods 1 and 3).
#pragma once

#include <cstddef>
#include <cstdint>

namespace unpack {
constexpr uint8_t kHuffmanLz = 1;   // 3 means the same
constexpr uint8_t kLzss = 2;
constexpr uint8_t kHuffmanLzAlt = 3;
constexpr size_t kStreamHeader = 5;  // method byte + 32-bit output size
}  // namespace unpack

// Decodes one stored stream into `destination`. Returns the size the stream holds (its output size
// field, or sourceLength for a stored copy); never writes more than `capacity` bytes, so a result
// other than the expected size marks a damaged stream. Uses process-wide decoder state: one call
// at a time.
size_t UnpackStream(uint8_t* destination, size_t capacity, const uint8_t* source, size_t sourceLength);
