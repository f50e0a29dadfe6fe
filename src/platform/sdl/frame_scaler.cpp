// FrameScaler. Every destination pixel has a first source index and a weight (0..128) of the next
// one on each axis; the plain path blends four source pixels per destination pixel, the vector path
// blends whole rows: source rows expanded to 8-bit channel planes, blended across, kept for the
// next destination row, then blended down eight pixels at a time. Both use the same integer
// arithmetic without intermediate rounding, so their results are equal.
#include "platform/sdl/frame_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x4 = uint16_t __attribute__((vector_size(8)));
using U32x4 = uint32_t __attribute__((vector_size(16)));
constexpr int kLanes = 8;              // pixels a step when expanding
constexpr int kWide = 4;               // pixels a step in 32-bit lanes
constexpr int kOne = 128;              // weights are in 1/128
constexpr uint32_t kRound = 1u << 13;  // half of 128 x 128
// Seven bits for each of the two weights, taken off in one shift at the end. The largest sum, 255
// x 16384 + 8192 = 4186112, fits 32 bits and shifts back down to 255.
constexpr int kShift = 14;

// Position of the lowest set bit, so 0x07E0 gives 5. An empty mask gives 16.
int LowBit(uint16_t mask) {
  int s = 0;
  while (s < 16 && !(mask >> s & 1)) ++s;
  return s;
}
// This is a channel's width as long as the mask's bits are adjacent: 0x07E0 gives 6.
int BitCount(uint16_t mask) { return __builtin_popcount(mask); }

// A 5- or 6-bit channel widened to 8 bits, its top bits repeated below.
template <typename T>
[[gnu::always_inline]] inline T Expand(T c, int bits) {
  // Repeating the top bits makes full intensity reach 255: 31 becomes 248 | 7, while 16 becomes
  // 128 | 4 = 132. Any width other than 5 is treated as 6.
  return bits == 5 ? static_cast<T>((c << 3) | (c >> 2)) : static_cast<T>((c << 2) | (c >> 4));
}
// Every lane set to v (a scalar operand would be promoted to int first, which vectors refuse).
[[gnu::always_inline]] inline U16x8 Splat(int v) {
  const auto u = static_cast<uint16_t>(v);
  return U16x8{u, u, u, u, u, u, u, u};
}
// Chosen over the template when called with a vector and no explicit type. It must stay the same
// formula as the scalar one, or the two paths would differ.
[[gnu::always_inline]] inline U16x8 Expand(U16x8 c, int bits) {
  return bits == 5 ? (c << Splat(3)) | (c >> Splat(2)) : (c << Splat(2)) | (c >> Splat(4));
}

// Drops the low bits a narrower channel has no room for, then moves the rest into place: 255 in a
// 5-bit red at shift 11 becomes 31 << 11. Channels must already be 0..255 and widths at most 8,
// since nothing is masked here and a larger value would spill into its neighbour.
template <typename T>
[[gnu::always_inline]] inline T Pack(T r, T g, T b, const SurfaceLayout& d) {
  const auto n = [](int v) { return static_cast<uint32_t>(v); };  // vector lanes take no plain int
  return (r >> n(8 - d.redBits) << n(d.redShift)) | (g >> n(8 - d.greenBits) << n(d.greenShift)) |
         (b >> n(8 - d.blueBits) << n(d.blueShift)) | d.opaque;
}

void StorePixel(uint8_t* at, uint32_t p, int bytes) {
  if (bytes == 4) {
    // Copied bytewise because `at` is a plain byte address with no promise of alignment. Any size
    // other than 4 is written as 2 bytes.
    std::memcpy(at, &p, 4);
  } else {
    const auto q = static_cast<uint16_t>(p);
    std::memcpy(at, &q, 2);
  }
}

// Packs `n` pixels of 32-bit values into the destination row.
void StoreRow(uint8_t* at, const uint32_t* pixels, int n, int bytes) {
  if (bytes == 4) {
    std::memcpy(at, pixels, static_cast<size_t>(n) * 4);
    return;
  }
  for (int i = 0; i < n; ++i) StorePixel(at + i * 2, pixels[i], 2);
}
}  // namespace

// First destination index whose source index is at least source - reach, or the axis length if
// there is none. The binary search relies on `first` never decreasing, which MakeAxis ensures.
// With 800 pixels doubled to 1600 by Nearest, source 10 gives 20.
int FrameScaler::Axis::Begin(int source, int reach) const {
  return static_cast<int>(std::lower_bound(first.begin(), first.end(), source - reach) - first.begin());
}

// Works from pixel centres in whole numbers, so no floating-point rounding enters the tables. Both
// filters fill both arrays; Nearest leaves the weights at 0.
void FrameScaler::MakeAxis(Axis& axis, int sourceSize, int destSize, ScaleFilter filter) {
  axis.first.assign(static_cast<size_t>(destSize), 0);
  axis.weight.assign(static_cast<size_t>(destSize), 0);
  const int64_t unit = 2 * static_cast<int64_t>(destSize);  // positions in 1/(2 destSize) of a source pixel
  for (int d = 0; d < destSize; ++d) {
    // These zeros also serve Smooth for destination pixels centred at or before the middle of the
    // first source pixel: they take that pixel unblended.
    int first = 0, weight = 0;
    const int64_t centre = (2 * static_cast<int64_t>(d) + 1) * sourceSize;
    if (filter == ScaleFilter::Nearest) {
      first = static_cast<int>(centre / unit);
    } else if (centre - destSize > 0) {
      // The source position under the destination pixel's centre, less half a pixel.
      const int64_t at = centre - destSize;
      first = static_cast<int>(at / unit);
      // Adding destSize, half a unit, rounds to the nearest 1/128. For 800 to 1200 and d = 2, `at`
      // is 4000 - 1200 = 2800 and the unit 2400, so first is 1 and the weight (400 x 128 + 1200) /
      // 2400 = 21.
      weight = static_cast<int>((at % unit * kOne + destSize) / unit);
      // A fraction that rounds up to a whole pixel is stored as the next pixel with weight 0.
      if (weight == kOne) ++first, weight = 0;
    }
    // The last source pixel has no neighbour to blend with, so it is held to the edge.
    if (first >= sourceSize - 1) first = sourceSize - 1, weight = 0;
    axis.first[static_cast<size_t>(d)] = first;
    axis.weight[static_cast<size_t>(d)] = static_cast<uint8_t>(weight);
  }
}

// Has to run before Reach or Scale, and again whenever the box, a pixel format or the filter
// changes: the axis tables and the scratch rows are sized and filled for these values.
void FrameScaler::Configure(const PixelMasks& source, const SurfaceLayout& dest, const PresentRect& box,
                            ScaleFilter filter) {
  const uint16_t masks[3] = {source.red, source.green, source.blue};
  for (int c = 0; c < 3; ++c) source_[c] = Channel{LowBit(masks[c]), BitCount(masks[c])};
  dest_ = dest;
  box_ = box;
  filter_ = filter;
  MakeAxis(xs_, kScreenWidth, box.w, filter);
  MakeAxis(ys_, kScreenHeight, box.h, filter);
  for (auto& p : planes_) p.resize(kScreenWidth + kLanes);
  wide_.resize(kScreenWidth);
  gathered_.resize(static_cast<size_t>(box.w));
  // Holds source columns in ScaleNearest but destination columns in ScaleSmooth, hence the larger
  // of the two widths.
  packed_.resize(static_cast<size_t>(std::max(box.w, kScreenWidth)) + kLanes);
  for (auto& slot : blended_)
    for (auto& p : slot) p.resize(static_cast<size_t>(box.w) + kLanes);
}

// The result is relative to the box's corner. A smooth pixel also reads the source index after its
// first, so the search starts one index earlier; the end needs no such margin, as pixels starting
// past the change do not read it.
PresentRect FrameScaler::Reach(const PresentRect& changed) const {
  if (changed.w <= 0 || changed.h <= 0) return {};
  const int reach = filter_ == ScaleFilter::Smooth ? 1 : 0;
  const int x0 = xs_.Begin(changed.x, reach), x1 = xs_.Begin(changed.x + changed.w, 0);
  const int y0 = ys_.Begin(changed.y, reach), y1 = ys_.Begin(changed.y + changed.h, 0);
  // A change can fall between the samples when the table is shrunk: Nearest from 800 to 400 reads
  // odd columns, so a change of column 10 alone touches nothing.
  if (x1 <= x0 || y1 <= y0) return {};
  return PresentRect{x0, y0, x1 - x0, y1 - y0};
}

PresentRect FrameScaler::Scale(const uint16_t* frame, const PresentRect& changed, uint8_t* dest, int pitch,
                               ScalePath path) {
  const PresentRect out = Reach(changed);
  if (out.w <= 0) return {};
  if (path == ScalePath::Plain)
    ScalePlain(frame, out, dest, pitch);
  else if (filter_ == ScaleFilter::Nearest)
    ScaleNearest(frame, out, dest, pitch);
  else
    ScaleSmooth(frame, out, dest, pitch);
  // From box coordinates to those of the whole destination, which `dest` points to the start of.
  return PresentRect{box_.x + out.x, box_.y + out.y, out.w, out.h};
}

void FrameScaler::ScalePlain(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch) const {
  const int bytes = dest_.bytesPerPixel;
  for (int dy = out.y; dy < out.y + out.h; ++dy) {
    const int sy = ys_.first[static_cast<size_t>(dy)], wy = ys_.weight[static_cast<size_t>(dy)];
    const uint16_t* top = frame + static_cast<size_t>(sy) * kScreenWidth;
    // On the last row the weight is 0, so the clamped row adds nothing; the clamp keeps the read
    // inside the frame.
    const uint16_t* bottom = frame + static_cast<size_t>(std::min(sy + 1, kScreenHeight - 1)) * kScreenWidth;
    uint8_t* row =
        dest + static_cast<std::ptrdiff_t>(box_.y + dy) * pitch + static_cast<std::ptrdiff_t>(box_.x) * bytes;
    for (int dx = out.x; dx < out.x + out.w; ++dx) {
      const int sx = xs_.first[static_cast<size_t>(dx)], wx = xs_.weight[static_cast<size_t>(dx)];
      const int sx1 = std::min(sx + 1, kScreenWidth - 1);
      const uint16_t quad[4] = {top[sx], top[sx1], bottom[sx], bottom[sx1]};
      uint32_t v[3];
      for (int c = 0; c < 3; ++c) {
        uint32_t ch[4];
        for (int k = 0; k < 4; ++k)
          ch[k] = Expand<uint32_t>((quad[k] >> source_[c].shift) & ((1u << source_[c].bits) - 1), source_[c].bits);
        const uint32_t upper = ch[0] * static_cast<uint32_t>(kOne - wx) + ch[1] * static_cast<uint32_t>(wx);
        const uint32_t lower = ch[2] * static_cast<uint32_t>(kOne - wx) + ch[3] * static_cast<uint32_t>(wx);
        // With both weights 0 this returns ch[0] exactly, which is how the same loop serves
        // Nearest.
        v[c] = (upper * static_cast<uint32_t>(kOne - wy) + lower * static_cast<uint32_t>(wy) + kRound) >> kShift;
      }
      StorePixel(row + dx * bytes, Pack<uint32_t>(v[0], v[1], v[2], dest_), bytes);
    }
  }
}

// Source column `from` lands at index 0 of the planes, so callers subtract `from` from their
// source indices.
void FrameScaler::ExpandRow(const uint16_t* row, int from, int to) {
  int i = from;
  // Whole groups of eight are loaded while they fit before `to`; the rest go singly, so no load
  // runs past the end of the row.
  for (; i + kLanes <= to; i += kLanes) {
    U16x8 px;
    std::memcpy(&px, row + i, sizeof px);
    for (int c = 0; c < 3; ++c) {
      const U16x8 raw = (px >> Splat(source_[c].shift)) & Splat((1 << source_[c].bits) - 1);
      const U16x8 full = Expand(raw, source_[c].bits);
      std::memcpy(planes_[c].data() + (i - from), &full, sizeof full);
    }
  }
  for (; i < to; ++i)
    for (int c = 0; c < 3; ++c)
      planes_[c][static_cast<size_t>(i - from)] = Expand<uint16_t>(
          static_cast<uint16_t>((row[i] >> source_[c].shift) & ((1u << source_[c].bits) - 1)), source_[c].bits);
}

void FrameScaler::ScaleNearest(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch) {
  const int bytes = dest_.bytesPerPixel;
  const int from = xs_.first[static_cast<size_t>(out.x)];
  // Source indices never decrease along the axis, so the first and last columns bound the span to
  // expand.
  const int to = xs_.first[static_cast<size_t>(out.x + out.w - 1)] + 1;
  const size_t rowBytes = static_cast<size_t>(out.w) * static_cast<size_t>(bytes);
  uint8_t* previous = nullptr;
  uint32_t* row = gathered_.data();
  for (int dy = out.y; dy < out.y + out.h; ++dy) {
    const int sy = ys_.first[static_cast<size_t>(dy)];
    uint8_t* at =
        dest + static_cast<std::ptrdiff_t>(box_.y + dy) * pitch + static_cast<std::ptrdiff_t>(box_.x + out.x) * bytes;
    // `previous` is null for the first row, so a copy is taken from a row this call has written,
    // never from older contents above the part.
    if (previous && sy == ys_.first[static_cast<size_t>(dy - 1)]) {
      std::memcpy(at, previous, rowBytes);  // the same source row again
      previous = at;
      continue;
    }
    ExpandRow(frame + static_cast<size_t>(sy) * kScreenWidth, from, to);
    int i = 0;
    for (; i + kWide <= to - from; i += kWide) {
      U16x4 r, g, b;
      std::memcpy(&r, planes_[0].data() + i, sizeof r);
      std::memcpy(&g, planes_[1].data() + i, sizeof g);
      std::memcpy(&b, planes_[2].data() + i, sizeof b);
      // Widened to 32 bits first, because a packed pixel can need more than a 16-bit lane holds.
      const U32x4 p = Pack<U32x4>(__builtin_convertvector(r, U32x4), __builtin_convertvector(g, U32x4),
                                  __builtin_convertvector(b, U32x4), dest_);
      std::memcpy(packed_.data() + i, &p, sizeof p);
    }
    for (; i < to - from; ++i)
      packed_[static_cast<size_t>(i)] =
          Pack<uint32_t>(planes_[0][static_cast<size_t>(i)], planes_[1][static_cast<size_t>(i)],
                         planes_[2][static_cast<size_t>(i)], dest_);
    for (int dx = 0; dx < out.w; ++dx)
      row[static_cast<size_t>(dx)] = packed_[static_cast<size_t>(xs_.first[static_cast<size_t>(out.x + dx)] - from)];
    StoreRow(at, row, out.w, bytes);
    previous = at;
  }
}

void FrameScaler::BlendRow(const uint16_t* frame, int y, int x0, int x1, int slot) {
  const int from = xs_.first[static_cast<size_t>(x0)];
  // One past the last column's next pixel, since the blend reads both, but not beyond the row.
  const int to = std::min(xs_.first[static_cast<size_t>(x1 - 1)] + 2, kScreenWidth);
  // The three channels side by side in 16-bit lanes of one word: a blend of two pixels stays
  // within 255 x 128 per lane, so all three are blended with two multiplications.
  const uint16_t* row = frame + static_cast<size_t>(y) * kScreenWidth;
  for (int i = from; i < to; ++i) {
    uint64_t v = 0;
    for (int c = 0; c < 3; ++c)
      v |= static_cast<uint64_t>(
               Expand<uint32_t>((row[i] >> source_[c].shift) & ((1u << source_[c].bits) - 1), source_[c].bits))
           << (16 * c);
    wide_[static_cast<size_t>(i - from)] = v;
  }
  const uint64_t* wide = wide_.data();
  uint16_t* out[3] = {blended_[slot][0].data(), blended_[slot][1].data(), blended_[slot][2].data()};
  const int last = to - 1 - from;
  for (int dx = x0; dx < x1; ++dx) {
    const int s = xs_.first[static_cast<size_t>(dx)] - from;
    const uint64_t w = xs_.weight[static_cast<size_t>(dx)];
    // Values 100 and 200 with weight 32 give 100 x 96 + 200 x 32 = 16000. The sum is kept
    // undivided for ScaleSmooth, which rounds once after the vertical blend.
    const uint64_t v = wide[s] * (kOne - w) + wide[std::min(s + 1, last)] * w;
    out[0][dx - x0] = static_cast<uint16_t>(v);
    out[1][dx - x0] = static_cast<uint16_t>(v >> 16);
    out[2][dx - x0] = static_cast<uint16_t>(v >> 32);
  }
}

void FrameScaler::ScaleSmooth(const uint16_t* frame, const PresentRect& out, uint8_t* dest, int pitch) {
  const int bytes = dest_.bytesPerPixel;
  // The slots are known by row number alone, so they are emptied on every call: the frame's pixels
  // or the column range may differ from last time.
  blendedRow_[0] = blendedRow_[1] = -1;
  // The slot holding the horizontal blend of source row y, made where `keep` is not.
  auto slotFor = [&](int y, int keep) {
    for (int s = 0; s < 2; ++s)
      if (blendedRow_[s] == y) return s;
    // The slot holding `keep` must survive, as the caller needs both rows together. Going from
    // rows 10 and 11 to 11 and 12, row 11 stays in slot 1 and row 12 replaces row 10 in slot 0.
    const int s = blendedRow_[0] == keep ? 1 : 0;
    BlendRow(frame, y, out.x, out.x + out.w, s);
    blendedRow_[s] = y;
    return s;
  };
  for (int dy = out.y; dy < out.y + out.h; ++dy) {
    const int sy = ys_.first[static_cast<size_t>(dy)];
    const int sy1 = std::min(sy + 1, kScreenHeight - 1);
    // On the last source row both names refer to one slot, and its weight of 0 makes that
    // harmless.
    const int top = slotFor(sy, sy1), bottom = slotFor(sy1, sy);
    const uint32_t wy = ys_.weight[static_cast<size_t>(dy)], wt = kOne - wy;
    uint8_t* at =
        dest + static_cast<std::ptrdiff_t>(box_.y + dy) * pitch + static_cast<std::ptrdiff_t>(box_.x + out.x) * bytes;
    int i = 0;
    for (; i + kWide <= out.w; i += kWide) {
      U32x4 v[3];
      for (int c = 0; c < 3; ++c) {
        U16x4 a, b;
        std::memcpy(&a, blended_[top][c].data() + i, sizeof a);
        std::memcpy(&b, blended_[bottom][c].data() + i, sizeof b);
        // The products reach 32640 x 128 = 4177920, hence the 32-bit lanes.
        v[c] = (__builtin_convertvector(a, U32x4) * wt + __builtin_convertvector(b, U32x4) * wy + kRound) >> kShift;
      }
      const U32x4 p = Pack<U32x4>(v[0], v[1], v[2], dest_);
      std::memcpy(packed_.data() + i, &p, sizeof p);
    }
    // The columns left over from the groups of four use the same sum, rounding and shift, so the
    // seam does not show.
    for (; i < out.w; ++i) {
      uint32_t v[3];
      for (int c = 0; c < 3; ++c)
        v[c] = (blended_[top][c][static_cast<size_t>(i)] * wt + blended_[bottom][c][static_cast<size_t>(i)] * wy +
                kRound) >>
               kShift;
      packed_[static_cast<size_t>(i)] = Pack<uint32_t>(v[0], v[1], v[2], dest_);
    }
    StoreRow(at, packed_.data(), out.w, bytes);
  }
}
