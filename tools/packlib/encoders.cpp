// Stream encoders (being written).
#include "packlib/encoders.h"

// All three functions return a plain copy of their input; the method arguments do not affect the
// result.
std::vector<uint8_t> EncodeLzss(std::span<const uint8_t> data) { return {data.begin(), data.end()}; }
std::vector<uint8_t> EncodeHuffmanLz(std::span<const uint8_t> data, uint8_t) { return {data.begin(), data.end()}; }
std::vector<uint8_t> EncodeStream(std::span<const uint8_t> data, StreamMethod) { return {data.begin(), data.end()}; }
