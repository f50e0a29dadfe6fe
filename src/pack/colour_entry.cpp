// Full-colour picture entries. The rows are predicted before they are compressed: on photographs
// the predictors and the green difference halve the compressed size.
#include "pack/colour_entry.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "pack/bytes.h"
#include "pack/encoders.h"
#include "pack/pack_digests.h"
#include "pack/unpack.h"

namespace colour_entry {
namespace {

// Turns a picture of 3 or 4 bytes a pixel into an entry of header and payload, and back. Encode
// takes green from red and blue, replaces each row by its differences from one of five
// predictions, and compresses the rows if that makes them smaller. Decode undoes these steps in
// reverse, checking the header, the digest of the filtered rows and each row's predictor number on
// the way. The predictor numbers are stored in the entries, so their order is part of the format.
// A fourth channel is not kept; decoded pixels have alpha 255.
enum Predictor : uint8_t { kNone, kLeft, kUp, kAverage, kPaeth, kPredictors };

// Picks whichever of left, up and upper left is nearest to a + b - c. For a = 50, b = 60, c = 50
// that is 60, so b is taken. Ties go to a, then b; changing that order would make existing entries
// decode wrongly.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The prediction of byte i of a row (3 bytes a pixel) from the row so far and the row above
// (zeros above the first row and left of the first pixel).
template <uint8_t kKind>
inline uint8_t Predict(const uint8_t* row, const uint8_t* up, size_t i) {
  // Encoding passes the original row and decoding the part already restored, so both sides predict
  // from the same values. The first pixel has no left neighbour, hence the test for 3.
  const int a = i >= 3 ? row[i - 3] : 0, b = up[i], c = i >= 3 ? up[i - 3] : 0;
  if constexpr (kKind == kLeft) return static_cast<uint8_t>(a);
  if constexpr (kKind == kUp) return static_cast<uint8_t>(b);
  // The sum is an int, so it does not wrap at 255; an odd sum rounds down (5 and 8 give 6).
  if constexpr (kKind == kAverage) return static_cast<uint8_t>((a + b) >> 1);
  if constexpr (kKind == kPaeth) return Paeth(a, b, c);
  return 0;
}

// One loop a predictor: the choice is made once a row, not once a byte.
template <uint8_t kKind>
uint64_t Residuals(const uint8_t* cur, const uint8_t* up, size_t n, uint8_t* out) {
  uint64_t cost = 0;
  for (size_t i = 0; i < n; ++i) {
    // The difference wraps modulo 256: 3 less a prediction of 250 is stored as 9. The cost reads
    // it as a signed byte, so 255 counts as 1, not 255.
    out[i] = static_cast<uint8_t>(cur[i] - Predict<kKind>(cur, up, i));
    cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(out[i])));
  }
  return cost;
}

// The same cost from every `step`-th pixel alone, without the residuals.
template <uint8_t kKind>
uint64_t SampledCost(const uint8_t* cur, const uint8_t* up, size_t n, size_t step) {
  uint64_t cost = 0;
  // n is a multiple of 3, so a pixel's three bytes stay within the row. Pixels can be skipped
  // because the prediction reads the row itself, not earlier residuals.
  for (size_t p = 0; p < n; p += 3 * step)
    for (size_t i = p; i < p + 3; ++i)
      cost += static_cast<uint64_t>(std::abs(static_cast<int8_t>(cur[i] - Predict<kKind>(cur, up, i))));
  return cost;
}

template <uint8_t kKind>
void Restore(const uint8_t* in, const uint8_t* up, size_t n, uint8_t* cur) {
  // Must run left to right, since the prediction reads cur[i - 3], restored three steps before.
  // The sum wraps back: residual 9 on a prediction of 250 gives 3.
  for (size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(in[i] + Predict<kKind>(cur, up, i));
}

// Red and blue less green, which they mostly follow.
void Decorrelate(const uint8_t* pixels, int width, int channels, uint8_t* out) {
  // The differences wrap and lose nothing: red 10 with green 200 is stored as 66, and 66 + 200
  // wraps to 10 again. Green stays as it is, because the decoder needs it to restore the other
  // two.
  for (int x = 0; x < width; ++x, pixels += channels, out += 3) {
    out[0] = static_cast<uint8_t>(pixels[0] - pixels[1]);
    out[1] = pixels[1];
    out[2] = static_cast<uint8_t>(pixels[2] - pixels[1]);
  }
}

// Each row comes out as one predictor byte followed by width * 3 residuals, the row length that
// Decode steps by.
std::vector<uint8_t> FilterRows(const uint8_t* pixels, int width, int height, int channels, size_t stride, Effort effort) {
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> out;
  out.reserve(FilteredSize(width, height));
  std::vector<uint8_t> up(row, 0), cur(row), residual[kPredictors];
  for (auto& r : residual) r.resize(row);
  for (int y = 0; y < height; ++y) {
    Decorrelate(pixels + static_cast<size_t>(y) * stride, width, channels, cur.data());
    // The predictor whose residuals are smallest as signed bytes: a cheap guess at the best.
    uint64_t best = UINT64_MAX;
    uint8_t pick = kNone;
    if (effort == Effort::Fast) {
      const size_t step = kFastSample;
      const uint64_t costs[kPredictors] = {
          SampledCost<kNone>(cur.data(), up.data(), row, step), SampledCost<kLeft>(cur.data(), up.data(), row, step),
          SampledCost<kUp>(cur.data(), up.data(), row, step), SampledCost<kAverage>(cur.data(), up.data(), row, step),
          SampledCost<kPaeth>(cur.data(), up.data(), row, step)};
      // The strict comparison gives ties to the lowest number, so an all-zero row under a zero row
      // takes kNone.
      for (uint8_t k = kNone; k < kPredictors; ++k)
        if (costs[k] < best) best = costs[k], pick = k;
      out.push_back(pick);
      const size_t at = out.size();
      // The output grows first and its address is taken afterwards, so the residuals are written
      // straight into place, once, for the chosen predictor alone.
      out.resize(at + row);
      uint8_t* to = out.data() + at;
      switch (pick) {
        case kNone: Residuals<kNone>(cur.data(), up.data(), row, to); break;
        case kLeft: Residuals<kLeft>(cur.data(), up.data(), row, to); break;
        case kUp: Residuals<kUp>(cur.data(), up.data(), row, to); break;
        case kAverage: Residuals<kAverage>(cur.data(), up.data(), row, to); break;
        default: Residuals<kPaeth>(cur.data(), up.data(), row, to); break;
      }
      // The row before filtering, green already taken off, becomes the row above. The old one is
      // fully overwritten by the next Decorrelate.
      std::swap(up, cur);
      continue;
    }
    const uint64_t costs[kPredictors] = {
        Residuals<kNone>(cur.data(), up.data(), row, residual[kNone].data()),
        Residuals<kLeft>(cur.data(), up.data(), row, residual[kLeft].data()),
        Residuals<kUp>(cur.data(), up.data(), row, residual[kUp].data()),
        Residuals<kAverage>(cur.data(), up.data(), row, residual[kAverage].data()),
        Residuals<kPaeth>(cur.data(), up.data(), row, residual[kPaeth].data())};
    for (uint8_t k = kNone; k < kPredictors; ++k)
      if (costs[k] < best) best = costs[k], pick = k;
    out.push_back(pick);
    out.insert(out.end(), residual[pick].begin(), residual[pick].end());
    std::swap(up, cur);
  }
  return out;
}

void StoreHeader(uint8_t* p, int width, int height, uint8_t coding, uint64_t digest, uint32_t payload) {
  StoreLe32(p, kTag);
  StoreLe32(p + 4, static_cast<uint32_t>(width));
  StoreLe32(p + 8, static_cast<uint32_t>(height));
  p[12] = kFilterRows;
  p[13] = coding;
  // ReadHeader refuses an entry where these two bytes are not 0.
  p[14] = p[15] = 0;
  StoreLe32(p + 16, static_cast<uint32_t>(digest));
  StoreLe32(p + 20, static_cast<uint32_t>(digest >> 32));
  StoreLe32(p + 24, payload);
}

}  // namespace

std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, int channels, size_t stride, Effort effort) {
  if (!pixels || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || (channels != 3 && channels != 4) ||
      stride < static_cast<size_t>(width) * static_cast<size_t>(channels))
    return {};
  const std::vector<uint8_t> rows = FilterRows(pixels, width, height, channels, stride, effort);
  // Taken over the filtered rows before compression, so Decode checks the same bytes whichever
  // coding was used.
  const uint64_t digest = pack_digests::Digest(rows);
  std::vector<uint8_t> stream =
      EncodeHuffmanLz(rows, unpack::kHuffmanLz, 65535, nullptr, effort == Effort::Fast ? 0 : kMatchChain);
  // A stream of equal size does not count as smaller; the rows are then stored as they are.
  const bool packed = stream.size() < rows.size();
  const std::vector<uint8_t>& payload = packed ? stream : rows;
  std::vector<uint8_t> entry(kHeaderSize + payload.size());
  StoreHeader(entry.data(), width, height, packed ? kCodingHuffmanLz : kCodingNone, digest,
              static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), entry.begin() + kHeaderSize);
  return entry;
}

bool ReadHeader(std::span<const uint8_t> entry, Header& header) {
  header = {};
  if (entry.size() < kHeaderSize) return false;
  uint8_t bytes[kHeaderSize];
  std::copy(entry.begin(), entry.begin() + kHeaderSize, bytes);
  return ReadHeader(bytes, entry.size(), header);
}

// Needs just the leading bytes and the entry's full size, so a header can be judged without the
// payload at hand. On failure the header stays at its defaults.
bool ReadHeader(const uint8_t (&bytes)[kHeaderSize], uint64_t entrySize, Header& header) {
  header = {};
  if (entrySize < kHeaderSize || entrySize > pack_limits::kMaxEntrySize) return false;
  const uint8_t* p = bytes;
  const uint32_t w = ReadLe32(p + 4), h = ReadLe32(p + 8), payload = ReadLe32(p + 24);
  // The sides are compared unsigned, before the casts to int, so a stored negative value appears
  // as a huge one and is refused.
  if (ReadLe32(p) != kTag || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  if (p[12] != kFilterRows || (p[13] != kCodingNone && p[13] != kCodingHuffmanLz) || p[14] != 0 || p[15] != 0) return false;
  // The payload must fill the entry exactly, with no bytes left over. The size test above keeps
  // the subtraction from wrapping.
  if (payload != entrySize - kHeaderSize) return false;
  const uint64_t filtered = FilteredSize(static_cast<int>(w), static_cast<int>(h));
  // Rows as they are take exactly their size; a stream holds at least its 5-byte head.
  if (p[13] == kCodingNone ? payload != filtered : payload < unpack::kStreamHeader) return false;
  header.width = static_cast<int>(w);
  header.height = static_cast<int>(h);
  header.coding = p[13];
  header.digest = ReadLe32(p + 16) | static_cast<uint64_t>(ReadLe32(p + 20)) << 32;
  header.payloadSize = payload;
  return true;
}

// When it returns false, pixels is empty, but header may already be filled in if a later step
// failed.
bool Decode(std::span<const uint8_t> entry, Header& header, std::vector<uint32_t>& pixels) {
  pixels.clear();
  if (!ReadHeader(entry, header)) return false;
  const size_t w = static_cast<size_t>(header.width), h = static_cast<size_t>(header.height);
  const size_t filteredSize = static_cast<size_t>(FilteredSize(header.width, header.height));
  const std::span<const uint8_t> payload = entry.subspan(kHeaderSize);

  std::vector<uint8_t> unpacked;
  const uint8_t* rows = payload.data();
  if (header.coding == kCodingHuffmanLz) {
    // The stream must say it is one and that it holds exactly the rows; a copy (any other method
    // byte) is not a stream.
    if (payload[0] != unpack::kHuffmanLz && payload[0] != unpack::kHuffmanLzAlt) return false;
    // ReadHeader has made sure that the payload holds at least the stream's head, so these four
    // bytes are there to read. The size is compared before memory is taken for it.
    if (ReadLe32(payload.data() + 1) != filteredSize) return false;
    std::unique_ptr<StreamDecoder> decoder(new (std::nothrow) StreamDecoder());
    if (!decoder) return false;
    try {
      unpacked.resize(filteredSize);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (decoder->UnpackStream(unpacked.data(), unpacked.size(), payload.data(), payload.size()) != filteredSize) return false;
    rows = unpacked.data();
  }
  // For uncompressed rows ReadHeader has already matched the payload to filteredSize, so the
  // digest stays within the entry.
  if (pack_digests::Digest({rows, filteredSize}) != header.digest) return false;

  try {
    pixels.resize(w * h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t row = w * 3;
  std::vector<uint8_t> up(row, 0), cur(row);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* in = rows + y * (row + 1);
    const uint8_t kind = in[0];
    // Checked before the switch, whose default would take an unknown number for kPaeth.
    if (kind >= kPredictors) {
      pixels.clear();
      return false;
    }
    ++in;
    switch (kind) {
      case kNone: Restore<kNone>(in, up.data(), row, cur.data()); break;
      case kLeft: Restore<kLeft>(in, up.data(), row, cur.data()); break;
      case kUp: Restore<kUp>(in, up.data(), row, cur.data()); break;
      case kAverage: Restore<kAverage>(in, up.data(), row, cur.data()); break;
      default: Restore<kPaeth>(in, up.data(), row, cur.data()); break;
    }
    uint32_t* out = pixels.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      const uint8_t g = cur[3 * x + 1];
      // Green is added back on separate bytes, so cur keeps the differences that the next row's
      // predictions need.
      const uint8_t r = static_cast<uint8_t>(cur[3 * x] + g), b = static_cast<uint8_t>(cur[3 * x + 2] + g);
      out[x] = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    }
    std::swap(up, cur);
  }
  return true;
}

}  // namespace colour_entry
