// The row kernels. With AVX-512BW the whole 256-colour palette fits in eight registers and 32
// pixels are looked up with four two-table permutes, the end of a row with masked loads and
// stores; elsewhere a plain loop does it.
#include "gfx/palette_lookup.h"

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

void ScalarNonZero(uint16_t* __restrict dst, const uint16_t* __restrict src, int n) {
  for (int i = 0; i < n; ++i) {
    if (src[i]) dst[i] = src[i];
  }
}

#if defined(__x86_64__)
// Branch-free: the surface's own value is written back where the source is 0, so that scattered
// transparent pixels cost no mispredicted jumps.
void Sse2NonZeroRect(uint16_t* dst, int dstStride, const uint16_t* src, int srcStride, int n, int rows) {
  const __m128i zero = _mm_setzero_si128();
  const int whole = n & ~7;
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    for (int i = 0; i < whole; i += 8) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i* d = reinterpret_cast<__m128i*>(dst + i);
      _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(s, zero), _mm_loadu_si128(d)), s));
    }
    ScalarNonZero(dst + whole, src + whole, n - whole);
  }
}

__attribute__((target("avx2"))) void Avx2NonZeroRect(uint16_t* dst, int dstStride, const uint16_t* src,
                                                     int srcStride, int n, int rows) {
  const __m256i zero = _mm256_setzero_si256();
  const int whole = n & ~15;
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    for (int i = 0; i < whole; i += 16) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      __m256i* d = reinterpret_cast<__m256i*>(dst + i);
      _mm256_storeu_si256(d, _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi16(s, zero), _mm256_loadu_si256(d)), s));
    }
    ScalarNonZero(dst + whole, src + whole, n - whole);
  }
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

bool g_plain = false;

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  return has && !g_plain;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && !g_plain;
}
#endif
}  // namespace

void LookupRect(uint16_t* dst, int dstStride, const uint8_t* src, int srcStride, const uint16_t* palette, int n,
                int rows, bool transparent) {
  if (n <= 0 || rows <= 0) return;
#if defined(__x86_64__)
  if (n >= 16 && HasWide()) return WideRect(dst, dstStride, src, srcStride, palette, n, rows, transparent);
#endif
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) {
    if (transparent)
      ScalarRowTransparent(dst, src, palette, n);
    else
      ScalarRow(dst, src, palette, n);
  }
}

void CopyNonZeroRect(uint16_t* dst, int dstStride, const uint16_t* src, int srcStride, int n, int rows) {
  if (n <= 0 || rows <= 0) return;
#if defined(__x86_64__)
  if (HasAvx2()) return Avx2NonZeroRect(dst, dstStride, src, srcStride, n, rows);
  Sse2NonZeroRect(dst, dstStride, src, srcStride, n, rows);
#else
  for (int r = 0; r < rows; ++r, dst += dstStride, src += srcStride) ScalarNonZero(dst, src, n);
#endif
}

void UsePlainLookups(bool plain) {
#if defined(__x86_64__)
  g_plain = plain;
#else
  (void)plain;
#endif
}
