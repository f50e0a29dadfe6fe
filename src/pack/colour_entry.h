// The full-colour picture entry ("rgb0"): a picture of any size up to 4096 x 4096 in 24-bit
// colour, for tables drawn at the window's own resolution. It sits beside the 256-colour picture
// of the same name, after it in the directory, so that readers which know only the classic kinds
// find the classic picture first (and Pack::GetEntry passes over it anyway).
//
// Layout, little-endian:
//   0   4  tag "rgb0"
//   4   4  width, 1..4096
//   8   4  height, 1..4096
//   12  1  filter: 1 = each row starts with its predictor (none, left, up, average, Paeth) and
//          red and blue are stored less green
//   13  1  coding of the rows: 0 = as they are, 1 = a Huffman LZ stream of the pack format
//   14  2  0
//   16  8  digest of the filtered rows (pack_digests::Digest), so that damage that still
//          decodes is refused
//   24  4  payload size: the entry's size less this header
//   28     payload
// The pack stores the entry raw: its payload is already compressed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pack/pack.h"

namespace colour_entry {
constexpr uint32_t kTag = kColourPictureTag;
constexpr int kMaxSide = 4096;
constexpr size_t kHeaderSize = 28;
constexpr uint8_t kFilterRows = 1;
constexpr uint8_t kCodingNone = 0;
constexpr uint8_t kCodingHuffmanLz = 1;
// The match search's depth for pictures: shallower than for the classic entries, since a photo is
// tens of megabytes; a deeper search saves a few per cent at several times the time.
constexpr int kMatchChain = 8;
// How Encode works. Thorough, as the built-in pictures are made: every row tries every predictor
// over all its bytes, the match search goes kMatchChain deep. Fast, for the player's photos,
// converted while the game runs: the predictor is chosen from every fourth pixel and there is no
// match search at all, only the Huffman codes of the residuals; on photos that takes a quarter of
// the time and is 9% smaller (their few matches cost more than the literals they replace). Both
// decode alike.
enum class Effort { Thorough, Fast };
constexpr int kFastSample = 4;

// What the header claims, once checked.
struct Header {
  int width = 0;
  int height = 0;
  uint8_t coding = 0;
  uint64_t digest = 0;
  uint32_t payloadSize = 0;
};

// The bytes of the filtered rows of a w x h picture: h x (1 + 3w).
constexpr uint64_t FilteredSize(int width, int height) {
  return static_cast<uint64_t>(height) * (1 + 3 * static_cast<uint64_t>(width));
}

// The entry of a picture given as `channels` bytes a pixel (3: red, green, blue; 4: the same and
// an alpha that is ignored), rows `stride` bytes apart. Empty when a side lies outside 1..4096.
std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, int channels, size_t stride,
                            Effort effort = Effort::Thorough);

// Checks the header against the entry's size: false for anything the layout does not allow.
bool ReadHeader(std::span<const uint8_t> entry, Header& header);
// The same from the first kHeaderSize bytes alone, for listings that do not read the rest.
bool ReadHeader(const uint8_t (&bytes)[kHeaderSize], uint64_t entrySize, Header& header);

// Decodes a whole entry into width x height 32-bit pixels 0xFFRRGGBB, rows top to bottom. False,
// with `pixels` empty, for an entry that is damaged in any way.
bool Decode(std::span<const uint8_t> entry, Header& header, std::vector<uint32_t>& pixels);

}  // namespace colour_entry
