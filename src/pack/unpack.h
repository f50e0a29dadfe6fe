// The decoder of the compressed streams that pack directories, entries and blocks are stored in:
// a method byte, an output size, then LZSS (method 2) or static-Huffman LZ (methods 1 and 3).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pack/stream_format.h"

namespace unpack {
constexpr uint8_t kHuffmanLz = 1;   // 3 means the same
constexpr uint8_t kLzss = 2;
constexpr uint8_t kHuffmanLzAlt = 3;
constexpr size_t kStreamHeader = 5;  // method byte + 32-bit output size
}  // namespace unpack

// One decoder's state. Its window (and its code tables) keep their contents from one stream to the
// next, so a stream that refers to window bytes it never wrote reads what the stream before it on
// this decoder left there; a new decoder's window is zero. Decoders are independent: each may be
// used by one caller at a time. About 20 KiB; no allocation.
class StreamDecoder {
 public:
  // Decodes one stored stream into `destination`. Returns the size the stream holds (its output
  // size field, or sourceLength for a stored copy); never writes more than `capacity` bytes, so a
  // result other than the expected size marks a damaged stream.
  size_t UnpackStream(uint8_t* destination, size_t capacity, const uint8_t* source, size_t sourceLength);

 private:
  static constexpr int kTreeSize = 2 * huffman_lz::NC;
  struct LocalBits;

  uint8_t ReadByte();
  void Flush(int count);
  void DecodeLzss(int64_t size);
  void DecodeHuffmanLz(int64_t size);
  void Refill();
  unsigned BitBuf() const { return static_cast<unsigned>(bitAcc >> 48); }
  void Fill(int n);
  unsigned GetBits(int n);
  unsigned Walk(unsigned j, unsigned limit, unsigned mask) const;
  bool MakeTable(int nchar, const uint8_t* bitlen, int tablebits, uint16_t* table);
  void ReadPtLen(int nn, int nbit, int special);
  void ReadCLen();

  uint8_t window[huffman_lz::kWindow] = {};

  // Input.
  const uint8_t* inPos = nullptr;
  int64_t inLeft = 0;

  // Output: `outRoom` bytes may still be written (the smaller of the destination and the output size).
  uint8_t* outPos = nullptr;
  size_t outRoom = 0;

  // Huffman LZ state. The bit buffer is the top 16 bits of `bitAcc`, which holds `bitCount` bits of
  // the stream, most significant first; past the end the stream reads as zeros.
  uint64_t bitAcc = 0;
  int bitCount = 0;
  uint8_t c_len[huffman_lz::NC] = {};
  uint8_t pt_len[huffman_lz::NT] = {};
  uint16_t c_table[4096] = {};
  uint16_t pt_table[256] = {};
  uint16_t left[kTreeSize] = {};
  uint16_t right[kTreeSize] = {};
};
