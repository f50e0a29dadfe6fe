// The block triple that descriptor entries (animations, sounds, piece sets) record for each of
// their blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack_writer.h"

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
