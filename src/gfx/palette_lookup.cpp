// The row kernels. With AVX-512BW the whole 256-colour palette fits in eight registers and 32
// pixels are looked up with four two-table permutes, the end of a row with masked loads and
// stores; elsewhere a plain loop does it. The transparent copy of looked-up pixels runs in 256-bit
// vectors with AVX2 and in 128-bit ones elsewhere.
#include "gfx/palette_lookup.h"

#include <cstring>

#include "gfx/opaque_spans.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
void ScalarRow(uint16_t* __restrict dst, const uint8_t* __restrict src, const uint16_t* __restrict palette, int n) {
  for (int i = 0; i < n; ++i) dst[i] = palette[src[i]];
}

void ScalarRowTransparent(uint16_t* __restrict dst, const uint8_t* __restrict src,
                          const uint16_t* __restrict palette, int n) {
  for (int i = 0; i < n; ++i) {
    uint16_t colour = palette[src[i]];
    if (colour) dst[i] = colour;
  }
}

// One row of a transparent copy. Vectors of the compiler's own kind: the same code runs as plain
// 128-bit steps on every x86-64 and as 256-bit steps where AVX2 is there. A stretch's end is
// one more vector ending at its last pixel: doing a pixel twice leaves it as doing it once.
template <class V>
__attribute__((always_inline)) inline void SpansRow(uint16_t* dst, const uint16_t* src, const OpaqueSpan* span,
                                                    const OpaqueSpan* end, uint32_t from, uint32_t to) {
  constexpr uint32_t kLanes = sizeof(V) / sizeof(uint16_t);
  for (; span != end && span->start < to; ++span) {
    const uint32_t a = span->start > from ? span->start : from;
    const uint32_t b = span->start + span->length < to ? span->start + span->length : to;
    if (a >= b) continue;
    uint16_t* d = dst + (a - from);
    const uint16_t* s = src + a;
    const uint32_t n = b - a;
    if (n < kLanes) {
      for (uint32_t i = 0; i < n; ++i) {
        if (s[i]) d[i] = s[i];
      }
    } else if (span->mixed) {
      // Branch-free: where the source is 0 the surface's own value is written back.
      auto select = [](uint16_t* to16, const uint16_t* from16) {
        V sv, dv;
        std::memcpy(&sv, from16, sizeof sv);
        std::memcpy(&dv, to16, sizeof dv);
        dv = (dv & reinterpret_cast<V>(sv == 0)) | sv;
        std::memcpy(to16, &dv, sizeof dv);
      };
      uint32_t i = 0;
      for (; i + kLanes <= n; i += kLanes) select(d + i, s + i);
      if (i < n) select(d + n - kLanes, s + n - kLanes);
    } else {
      // The library's copy: on long stretches it beats any loop of vector stores.
      std::memcpy(d, s, n * sizeof(uint16_t));
    }
  }
}

using Vector16 = uint16_t __attribute__((vector_size(16)));
using Vector32 = uint16_t __attribute__((vector_size(32)));

void PlainSpansRow(uint16_t* dst, const uint16_t* src, const OpaqueSpan* span, const OpaqueSpan* end, uint32_t from,
                   uint32_t to) {
  SpansRow<Vector16>(dst, src, span, end, from, to);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void Avx2SpansRow(uint16_t* dst, const uint16_t* src, const OpaqueSpan* span,
                                                  const OpaqueSpan* end, uint32_t from, uint32_t to) {
  SpansRow<Vector32>(dst, src, span, end, from, to);
}
#endif

#if defined(__x86_64__)
struct Tables {
  __m512i t[8];
};

__attribute__((target("avx512bw,avx512vl"))) inline __m512i Lookup32(const Tables& p, __m256i indices) {
  __m512i ix = _mm512_cvtepu8_epi16(indices);
  // Each permute picks by the low six bits from 64 colours; bits 6 and 7 choose among the four.
  __m512i a = _mm512_permutex2var_epi16(p.t[0], ix, p.t[1]);
  __m512i b = _mm512_permutex2var_epi16(p.t[2], ix, p.t[3]);
  __m512i c = _mm512_permutex2var_epi16(p.t[4], ix, p.t[5]);
  __m512i d = _mm512_permutex2var_epi16(p.t[6], ix, p.t[7]);
  __mmask32 bit6 = _mm512_test_epi16_mask(ix, _mm512_set1_epi16(64));
  __mmask32 bit7 = _mm512_test_epi16_mask(ix, _mm512_set1_epi16(128));
  return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, a, b), _mm512_mask_blend_epi16(bit6, c, d));
}

__attribute__((target("avx512bw,avx512vl"))) void WideRect(uint16_t* dst, int dstStride, const uint8_t* src,
                                                              int srcStride, const uint16_t* palette, int n, int rows,
                                                              bool transparent) {
  // The palette goes into registers once per picture, not once per row.
  Tables p;
  for (int k = 0; k < 8; ++k) p.t[k] = _mm512_loadu_si512(palette + 32 * k);
  const int whole = n & ~31;
  // The short end of each row: masked loads and stores touch only its own bytes.
  const __mmask32 rest = static_cast<__mmask32>((1ull << (n - whole)) - 1);
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    for (int i = 0; i < whole; i += 32) {
      __m512i colours = Lookup32(p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
      if (transparent)
        _mm512_mask_storeu_epi16(dst + i, _mm512_test_epi16_mask(colours, colours), colours);
      else
        _mm512_storeu_si512(dst + i, colours);
    }
    if (rest) {
      __m512i colours = Lookup32(p, _mm256_maskz_loadu_epi8(rest, src + whole));
      __mmask32 write = transparent ? rest & _mm512_test_epi16_mask(colours, colours) : rest;
      _mm512_mask_storeu_epi16(dst + whole, write, colours);
    }
  }
}

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  return has;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif
}  // namespace

void LookupRect(uint16_t* dst, int dstStride, const uint8_t* src, int srcStride, const uint16_t* palette, int n,
                int rows, bool transparent, bool plain) {
  if (n <= 0 || rows <= 0) return;
#if defined(__x86_64__)
  if (n >= 16 && !plain && HasWide()) return WideRect(dst, dstStride, src, srcStride, palette, n, rows, transparent);
#else
  (void)plain;
#endif
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    if (transparent)
      ScalarRowTransparent(dst, src, palette, n);
    else
      ScalarRow(dst, src, palette, n);
  }
}

void CopySpansRow(uint16_t* dst, const uint16_t* src, const OpaqueSpan* spans, const OpaqueSpan* end, uint32_t from,
                  uint32_t to, bool plain) {
#if defined(__x86_64__)
  if (!plain && HasAvx2()) return Avx2SpansRow(dst, src, spans, end, from, to);
#else
  (void)plain;
#endif
  PlainSpansRow(dst, src, spans, end, from, to);
}
