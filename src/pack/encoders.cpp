// The choice of stored form for one piece of pack data.
#include "pack/encoders.h"

// The raw copy is the first best and a candidate must be strictly shorter to replace it, so ties
// keep the simpler form: with 100 raw, 90 LZSS and 90 Huffman bytes, the LZSS stream is returned.
std::vector<uint8_t> EncodeStream(std::span<const uint8_t> data, StreamMethod method, MatchScratch* scratch) {
  std::vector<uint8_t> raw(data.begin(), data.end());
  switch (method) {
    case StreamMethod::Raw:
      return raw;
    case StreamMethod::Lzss:
      return EncodeLzss(data, scratch);
    case StreamMethod::HuffmanLz:
      return EncodeHuffmanLz(data, 1, 65535, scratch);
    case StreamMethod::Smallest:
      break;
  }
  std::vector<uint8_t> best = std::move(raw);
  for (auto candidate : {EncodeLzss(data, scratch), EncodeHuffmanLz(data, 1, 65535, scratch)})
    if (candidate.size() < best.size()) best = std::move(candidate);
  return best;
}
