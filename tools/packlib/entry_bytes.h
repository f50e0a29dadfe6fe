// Little-endian fields for the entries the manifest kinds write, and the block triple that
// descriptor entries (animations, sounds, piece sets) record for each of their blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packlib/pack_writer.h"

inline void Append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Append32(std::vector<uint8_t>& out, uint32_t v) {
  Append16(out, v & 0xFFFF);
  Append16(out, v >> 16);
}

// Offset from the data origin, unpacked size, stored size.
inline void AppendBlockRef(std::vector<uint8_t>& out, const BlockRef& block) {
  Append32(out, block.offset);
  Append32(out, block.unpackedSize);
  Append32(out, block.storedSize);
}

// Adds `bytes` as a block and records its triple in `descriptor`; false (error set) when the
// writer refuses the block.
inline bool AppendBlock(PackWriter& writer, std::span<const uint8_t> bytes, std::vector<uint8_t>& descriptor,
                        std::string& error) {
  const BlockRef block = writer.AddBlock(bytes);
  if (block.unpackedSize != bytes.size()) {
    error = writer.Error();
    return false;
  }
  AppendBlockRef(descriptor, block);
  return true;
}
