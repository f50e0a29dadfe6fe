// Row kernels of the 8-bit blits: palette lookups with a vector path where the processor has one.
#pragma once

#include <cstdint>

// dst[i] = palette[src[i]] for i < n.
void LookupRow(uint16_t* dst, const uint8_t* src, const uint16_t* palette, int n);
// The same, skipping pixels whose palette colour is 0.
void LookupRowTransparent(uint16_t* dst, const uint8_t* src, const uint16_t* palette, int n);
