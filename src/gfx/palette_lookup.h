// Kernels of the 8-bit blits: palette lookups over a rectangle, with a vector path where the
// processor has one.
#pragma once

#include <cstdint>

// For each of `rows` rows: dst[i] = palette[src[i]] for i < n; then dst += dstStride, src += srcStride.
// With `transparent`, pixels whose palette colour is 0 are skipped.
void LookupRect(uint16_t* dst, int dstStride, const uint8_t* src, int srcStride, const uint16_t* palette, int n,
                int rows, bool transparent);

// For each of `rows` rows: dst[i] = src[i] for i < n where src[i] is not 0.
void CopyNonZeroRect(uint16_t* dst, int dstStride, const uint16_t* src, int srcStride, int n, int rows);

// Makes the kernels use the plain loop even where the vector path exists (tests compare the two).
void UsePlainLookups(bool plain);
