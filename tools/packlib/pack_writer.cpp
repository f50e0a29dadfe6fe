// The pack writer (being written).
#include "packlib/pack_writer.h"

// The adding and writing calls return false, and the block and byte calls return
// default-constructed values; no argument is used.
bool PackWriter::AddEntry(std::string_view, uint32_t, std::span<const uint8_t>) { return false; }
BlockRef PackWriter::AddBlock(std::span<const uint8_t>) { return {}; }
bool PackWriter::Write(const std::string&) const { return false; }
std::vector<uint8_t> PackWriter::Bytes() const { return {}; }
BlockRef PackWriter::Store(std::span<const uint8_t>, StreamMethod) { return {}; }
