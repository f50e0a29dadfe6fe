// Where a picture of 16-bit pixels is not transparent (0), row by row, in stretches of whole
// 16-pixel blocks: a transparent draw copies each stretch at once and skips what lies between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct OpaqueSpan {
  uint32_t start;
  uint32_t length : 31;
  // Holds some 0s, so it is copied pixel by pixel; the others hold none.
  uint32_t mixed : 1;
};

struct OpaqueSpans {
  // Row r's spans, left to right, are spans[rowStart[r]] up to spans[rowStart[r + 1]].
  std::vector<OpaqueSpan> spans;
  std::vector<uint32_t> rowStart;
  size_t Bytes() const { return spans.capacity() * sizeof(OpaqueSpan) + rowStart.capacity() * sizeof(uint32_t); }
};

// The spans of width x height pixels; every pixel outside them is 0.
void FindOpaqueSpans(const uint16_t* pixels16, int width, int height, OpaqueSpans& out);
