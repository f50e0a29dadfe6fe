/*
 * Resamples one rectangle of a scaled picture, choosing by scale between picking single pixels and
 * averaging areas. From 1:1 up, each cell copies the pixel under its centre. Below that, the
 * horizontal and vertical shares are worked out once per axis, then every output row is summed
 * from its source rows and scaled down. Cells off the picture stay transparent, and averaged cells
 * across its edge get partial alpha.
 */
#include "canvas/picture_scaler.h"

#include <algorithm>

namespace {
// Rounds down for negative a too, since cells may lie left of or above the picture: -1 over 1024
// gives -1, where plain division gives 0. b must be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Taps {
  std::vector<int32_t> first, count;  // per output cell
  std::vector<uint32_t> weights;      // 1024ths of the cell, `count` a cell
  std::vector<int32_t> offset;
};

// The source pixels of each output cell along one axis, and how much of the cell each covers.
Taps MakeTaps(int64_t from, int n, int32_t scale, int limit) {
  // At scale 768, cell 1 spans 1024 to 2048 and takes 512 from pixel 1 (768 to 1536) and 512 from
  // pixel 2. The weights add up to 1024 inside the picture, less across its edge and nothing
  // outside it.
  Taps t;
  t.first.resize(static_cast<size_t>(n));
  t.count.resize(static_cast<size_t>(n));
  t.offset.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    const int64_t c0 = (from + k) * 1024, c1 = c0 + 1024;  // the cell, in 1024ths of an output pixel
    const int64_t s0 = std::max<int64_t>(0, FloorDiv(c0, scale)), s1 = std::min<int64_t>(limit, FloorDiv(c1 - 1, scale) + 1);
    t.first[static_cast<size_t>(k)] = static_cast<int32_t>(s0);
    t.offset[static_cast<size_t>(k)] = static_cast<int32_t>(t.weights.size());
    int count = 0;
    for (int64_t s = s0; s < s1; ++s) {
      const int64_t a = std::max(c0, s * scale), b = std::min(c1, (s + 1) * scale);
      if (b <= a) continue;
      if (count == 0) t.first[static_cast<size_t>(k)] = static_cast<int32_t>(s);
      t.weights.push_back(static_cast<uint32_t>(b - a));
      ++count;
    }
    t.count[static_cast<size_t>(k)] = count;
  }
  return t;
}
}  // namespace

void ScalePictureRegion(const PictureView& pic, int32_t scale, int64_t i0, int64_t j0, int w, int h,
                        std::vector<uint32_t>& out) {
  out.assign(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)), 0);
  if (!pic.pixels || pic.width <= 0 || pic.height <= 0 || w <= 0 || h <= 0 || scale < 1) return;
  if (scale >= 1024) {
    // Twice the index plus one keeps the cell's centre in whole numbers: at scale 2048, cell 3
    // gives 7 * 1024 / 4096, so pixel 1.
    auto source = [&](int64_t i) { return FloorDiv((2 * i + 1) * 1024, 2 * int64_t{scale}); };
    std::vector<int64_t> cols(static_cast<size_t>(w));
    for (int c = 0; c < w; ++c) cols[static_cast<size_t>(c)] = source(i0 + c);
    for (int r = 0; r < h; ++r) {
      const int64_t sy = source(j0 + r);
      if (sy < 0 || sy >= pic.height) continue;
      const uint32_t* src = pic.pixels + static_cast<size_t>(sy) * static_cast<size_t>(pic.width);
      uint32_t* o = out.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
      for (int c = 0; c < w; ++c) {
        const int64_t sx = cols[static_cast<size_t>(c)];
        if (sx >= 0 && sx < pic.width) o[c] = 0xFF000000u | src[sx];
      }
    }
    return;
  }
  const Taps tx = MakeTaps(i0, w, scale, pic.width), ty = MakeTaps(j0, h, scale, pic.height);
  // A sum reaches at most 255 * 1024 * 1024, which fits 32 bits.
  std::vector<uint32_t> acc(static_cast<size_t>(w) * 4);
  for (int r = 0; r < h; ++r) {
    std::fill(acc.begin(), acc.end(), 0);
    const int rc = ty.count[static_cast<size_t>(r)];
    for (int k = 0; k < rc; ++k) {
      const uint32_t wy = ty.weights[static_cast<size_t>(ty.offset[static_cast<size_t>(r)] + k)];
      const uint32_t* src = pic.pixels + static_cast<size_t>(ty.first[static_cast<size_t>(r)] + k) * static_cast<size_t>(pic.width);
      for (int c = 0; c < w; ++c) {
        const int cc = tx.count[static_cast<size_t>(c)];
        const uint32_t* wx = tx.weights.data() + tx.offset[static_cast<size_t>(c)];
        const uint32_t* s = src + tx.first[static_cast<size_t>(c)];
        uint32_t rr = 0, gg = 0, bb = 0, cover = 0;
        for (int q = 0; q < cc; ++q) {
          rr += ((s[q] >> 16) & 255) * wx[q];
          gg += ((s[q] >> 8) & 255) * wx[q];
          bb += (s[q] & 255) * wx[q];
          cover += wx[q];
        }
        uint32_t* a = acc.data() + static_cast<size_t>(c) * 4;
        a[0] += rr * wy, a[1] += gg * wy, a[2] += bb * wy, a[3] += cover * wy;
      }
    }
    uint32_t* o = out.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
    for (int c = 0; c < w; ++c) {
      const uint32_t* a = acc.data() + static_cast<size_t>(c) * 4;
      const uint32_t alpha = std::min<uint32_t>(255, (a[3] * 255u / 1024u + 512u) >> 10);
      if (alpha == 0) continue;
      const uint32_t full = 1u << 20;
      // The sums left out what lies off the picture, so they are already premultiplied; the cap
      // holds a colour rounded up to its alpha.
      const uint32_t rr = std::min<uint32_t>(alpha, (a[0] + full / 2) / full);
      const uint32_t gg = std::min<uint32_t>(alpha, (a[1] + full / 2) / full);
      const uint32_t bb = std::min<uint32_t>(alpha, (a[2] + full / 2) / full);
      o[c] = alpha << 24 | rr << 16 | gg << 8 | bb;
    }
  }
}
