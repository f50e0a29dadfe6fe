// The 256-colour form a puzzle picture needs: index 0 is colour 0 (outside every piece), index 1
// the outline colour of the pieces, and no other index reads as colour 0 in either 16-bit layout.
#pragma once

#include <cstdint>

// The piece outline: a soft dark brown, the one the generated picture packs use (5-6-5).
constexpr uint16_t kPuzzleOutlineColour = 0x2903;
// What an opaque black is stored as, so that it stays non-zero in 5-6-5 and in 5-5-5.
constexpr uint16_t kOpaqueBlack = 0x0841;

// True when a 5-6-5 colour becomes 0 (transparent) in the 5-6-5 or the 5-5-5 layout.
constexpr bool ReadsAsTransparent(uint16_t c) { return (c & 0xFFC0) == 0 && (c & 0x001F) == 0; }

// Reduces `rgb` (3 bytes red, green, blue per pixel, width x height) to indices 2..255 with
// dithering and fills `palette` with 5-6-5 colours under the rules above. False when the reduction
// fails (no memory, a size it cannot take); `indices` and `palette` are then undefined.
bool ReduceToPuzzlePalette(const uint8_t* rgb, int width, int height, uint8_t* indices, uint16_t* palette);
