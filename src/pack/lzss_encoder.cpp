// LZSS encoder for method 2. It follows the decoder's conventions exactly: a flag byte before each
// group of eight items, read from bit 0 up, 1 = reference; a reference names an absolute window
// position (the output position modulo 4096, counted from 0 at the stream's start) in 12 bits and
// a length of 3..17 in a nibble, 15 taking one more byte for 18..273. References reach only bytes
// of this stream, since the window holds leftovers of earlier streams.
#include <cstring>

#include "pack/bytes.h"
#include "pack/stream_format.h"
#include "pack/encoders.h"
#include "pack/match_finder.h"

namespace {
constexpr int kWindow = lzss::kWindow;
constexpr int kMaxLength = 273;

class LzssWriter {
 public:
  explicit LzssWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Literal(uint8_t b) {
    Next(false);
    out_.push_back(b);
  }
  void Reference(size_t sourcePos, int length) {
    Next(true);
    unsigned p = static_cast<unsigned>(sourcePos % kWindow);
    unsigned code = static_cast<unsigned>(length - 3);
    unsigned nibble = code < 15 ? code : 15;
    out_.push_back(static_cast<uint8_t>(p & 0xFF));
    out_.push_back(static_cast<uint8_t>(((p >> 8) << 4) | nibble));
    if (nibble == 15) out_.push_back(static_cast<uint8_t>(code - 15));
  }

 private:
  void Next(bool reference) {
    if (bit_ == 8) {
      flagAt_ = out_.size();
      out_.push_back(0);
      bit_ = 0;
    }
    if (reference) out_[flagAt_] = static_cast<uint8_t>(out_[flagAt_] | (1u << bit_));
    ++bit_;
  }
  std::vector<uint8_t>& out_;
  size_t flagAt_ = 0;
  int bit_ = 8;
};
}  // namespace

std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> data, MatchScratch* scratch) {
  std::vector<uint8_t> out;
  out.reserve(data.size() / 2 + 16);
  uint32_t n = static_cast<uint32_t>(data.size());
  out.push_back(2);
  Append32(out, n);

  LzssWriter writer(out);
  ParseLazily(
      data, kWindow, kMaxLength, 256, scratch, [&](size_t pos) { writer.Literal(data[pos]); },
      [&](size_t pos, int length, int distance) { writer.Reference(pos - static_cast<size_t>(distance), length); });
  return out;
}
