// Kernels of the blits: palette lookups over a rectangle, and the row copy of looked-up pixels
// that leaves out the transparent ones, each with a vector path where the processor has one.
#pragma once

#include <cstdint>

// For each of `rows` rows: dst[i] = palette[src[i]] for i < n; then dst += dstStride, src += srcStride.
// With `transparent`, pixels whose palette colour is 0 are skipped. With `plain` the kernels use
// the plain loop even where the vector path exists (tests and benchmarks compare the two).
void LookupRect(uint16_t* dst, int dstStride, const uint8_t* src, int srcStride, const uint16_t* palette, int n,
                int rows, bool transparent, bool plain = false);

struct OpaqueSpan;

// One row of a transparent copy of 16-bit pixels: each span's part within source columns
// [from, to) goes to dst + (column - from), whole where the span holds no 0, else only its
// non-zero pixels. Spans run left to right.
void CopySpansRow(uint16_t* dst, const uint16_t* src, const OpaqueSpan* spans, const OpaqueSpan* end, uint32_t from,
                  uint32_t to, bool plain = false);
