// The row kernels. With AVX-512BW the whole 256-colour palette fits in eight registers and 32
// pixels are looked up with four two-table permutes; elsewhere a plain loop does it.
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

#if defined(__x86_64__)
struct Tables {
  __m512i t[8];
};

__attribute__((target("avx512bw"))) inline __m512i Lookup32(const Tables& p, const uint8_t* src) {
  __m512i ix = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)));
  // Each permute picks by the low six bits from 64 colours; bits 6 and 7 choose among the four.
  __m512i a = _mm512_permutex2var_epi16(p.t[0], ix, p.t[1]);
  __m512i b = _mm512_permutex2var_epi16(p.t[2], ix, p.t[3]);
  __m512i c = _mm512_permutex2var_epi16(p.t[4], ix, p.t[5]);
  __m512i d = _mm512_permutex2var_epi16(p.t[6], ix, p.t[7]);
  __mmask32 bit6 = _mm512_test_epi16_mask(ix, _mm512_set1_epi16(64));
  __mmask32 bit7 = _mm512_test_epi16_mask(ix, _mm512_set1_epi16(128));
  return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, a, b), _mm512_mask_blend_epi16(bit6, c, d));
}

__attribute__((target("avx512bw"))) void WideRow(uint16_t* dst, const uint8_t* src, const uint16_t* palette, int n,
                                                 bool transparent) {
  Tables p;
  for (int k = 0; k < 8; ++k) p.t[k] = _mm512_loadu_si512(palette + 32 * k);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    __m512i colours = Lookup32(p, src + i);
    if (transparent)
      _mm512_mask_storeu_epi16(dst + i, _mm512_test_epi16_mask(colours, colours), colours);
    else
      _mm512_storeu_si512(dst + i, colours);
  }
  if (transparent)
    ScalarRowTransparent(dst + i, src + i, palette, n - i);
  else
    ScalarRow(dst + i, src + i, palette, n - i);
}

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}
#endif
}  // namespace

void LookupRow(uint16_t* dst, const uint8_t* src, const uint16_t* palette, int n) {
#if defined(__x86_64__)
  if (n >= 32 && HasWide()) return WideRow(dst, src, palette, n, false);
#endif
  ScalarRow(dst, src, palette, n);
}

void LookupRowTransparent(uint16_t* dst, const uint8_t* src, const uint16_t* palette, int n) {
#if defined(__x86_64__)
  if (n >= 32 && HasWide()) return WideRow(dst, src, palette, n, true);
#endif
  ScalarRowTransparent(dst, src, palette, n);
}
