// The layout of the two compressed stream forms, shared by the decoder and the pack tools'
// encoders so that both sides always agree.
#pragma once

namespace lzss {
constexpr int kWindow = 4096;  // a reference names its position modulo this in 12 bits
}  // namespace lzss

namespace huffman_lz {
constexpr int kWindow = 8192;       // how far back a match may reach
constexpr int kMaxCodeLength = 16;  // bits of the longest code of any table
constexpr int NC = 512;             // literal-and-length alphabet: 256 literals, then lengths from 3
constexpr int NP = 14;              // position alphabet: the bit length of the distance
constexpr int NT = 19;              // code-length code alphabet
constexpr int CBIT = 9;             // bits of the literal-and-length count
constexpr int PBIT = 4;             // bits of the position count
constexpr int TBIT = 5;             // bits of the code-length count
}  // namespace huffman_lz
