// The encoders of the game's two compressed stream methods: LZSS (method 2) and static-Huffman LZ
// (methods 1 and 3). Their output decodes with UnpackStream; the game itself only decodes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class MatchScratch;

// `scratch`, when given, lends the match search its tables (see MatchScratch); the output is the
// same with or without it.
// Method byte, 32-bit output size, then the coded data.
std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> data, MatchScratch* scratch = nullptr);
// `method` is 1 or 3; both name the same format. A block holds at most `blockSymbols` symbols
// (1..65535); smaller blocks are for tests of block boundaries. `maxChain` bounds the candidates the
// match search tries at each position: the default searches hard, which large pictures cannot afford.
// 0 searches none: every byte a literal, only the Huffman codes (on predicted photo rows, whose few
// matches cost more than the literals they replace, that is smaller as well as faster).
constexpr int kThoroughChain = 1024;
std::vector<uint8_t> EncodeHuffmanLz(std::span<const uint8_t> data, uint8_t method = 1, size_t blockSymbols = 65535,
                                     MatchScratch* scratch = nullptr, int maxChain = kThoroughChain);

enum class StreamMethod { Raw, Lzss, HuffmanLz, Smallest };
// A stored form of `data`: Raw gives the bytes themselves (which only a reader that knows the size
// can tell apart from a stream); Smallest picks the shortest of the three.
std::vector<uint8_t> EncodeStream(std::span<const uint8_t> data, StreamMethod method, MatchScratch* scratch = nullptr);
