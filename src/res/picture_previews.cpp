// The previews of puzzle pictures and the table of them inside a pack.
#include "res/picture_previews.h"

#include <cstring>

#include "gfx/blit.h"
#include "res/picture.h"

namespace picture_previews {

void MakePreview(const uint8_t* pixels, uint8_t* preview) {
  for (int r = 0; r < kPreviewHeight; ++r) {
    // Multiplying before dividing keeps the sampling spread over the whole picture: the last
    // preview row, 149, takes row 560 and the last column, 199, takes column 748, both inside 752
    // x 564.
    const uint8_t* row = pixels + static_cast<size_t>(r * kPictureHeight / kPreviewHeight) * kPictureWidth;
    for (int c = 0; c < kPreviewWidth; ++c) preview[r * kPreviewWidth + c] = row[c * kPictureWidth / kPreviewWidth];
  }
}

std::vector<uint8_t> PreviewBlock(std::span<const uint8_t> pictureEntry) {
  constexpr size_t kPixels = static_cast<size_t>(kPictureWidth) * kPictureHeight;
  if (pictureEntry.size() < Picture::kPixelOffset + kPixels) return {};
  Placement at;
  std::memcpy(&at, pictureEntry.data() + Picture::kPlacementOffset, sizeof at);
  // MakePreview assumes exactly this row width and height, so other sizes are turned away even
  // when they have enough bytes.
  if (at.width != kPictureWidth || at.height != kPictureHeight) return {};
  std::vector<uint8_t> block(kBlockSize);
  std::memcpy(block.data(), pictureEntry.data() + Picture::kPaletteOffset, kPaletteBytes);
  MakePreview(pictureEntry.data() + Picture::kPixelOffset, block.data() + kPaletteBytes);
  return block;
}

std::vector<TableRecord> ReadTable(Pack& pack) {
  const PackEntry* table = nullptr;
  // The loop runs on after a match, so a later table replaces an earlier one.
  for (int i = 0; i < pack.EntryCount(); ++i)
    if (pack.Entry(i).tag == kTableTag) table = &pack.Entry(i);
  // The size comes from the file, so it is bounded before the buffer is allocated; four bytes are
  // the least that can hold the count.
  if (!table || table->unpackedSize < 4 || table->unpackedSize > pack_limits::kMaxEntrySize) return {};
  std::vector<uint8_t> bytes(table->unpackedSize);
  if (pack.ReadBlock(table->dataOffset, bytes.data(), table->unpackedSize, table->storedSize) != bytes.size()) return {};
  const uint32_t count = ReadLe32(bytes.data());
  // Dividing the space avoids the overflow that count * kRecordSize could have. With 60 bytes, (60
  // - 4) / 28 allows at most 2 records.
  if (count > (bytes.size() - 4) / kRecordSize) return {};
  std::vector<TableRecord> records;
  records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes.data() + 4 + i * kRecordSize;
    TableRecord r;
    std::memcpy(r.name, p, 15);  // the 16th byte stays NUL whatever the file holds
    r.offset = ReadLe32(p + 16);
    r.unpackedSize = ReadLe32(p + 20);
    r.storedSize = ReadLe32(p + 24);
    // Skipped records make the result shorter than the stored count, so positions in it need not
    // match those in the table.
    if (r.name[0] != '\0' && r.unpackedSize == kBlockSize) records.push_back(r);
  }
  return records;
}

// Must stay in step with ReadTable: the same field order, little-endian reading and 28 bytes for
// each record.
std::vector<uint8_t> PreviewTableWriter::TableBytes() const {
  std::vector<uint8_t> out;
  out.reserve(4 + records_.size() * kRecordSize);
  Append32(out, static_cast<uint32_t>(records_.size()));
  for (const TableRecord& r : records_) {
    out.insert(out.end(), r.name, r.name + 16);
    Append32(out, r.offset);
    Append32(out, r.unpackedSize);
    Append32(out, r.storedSize);
  }
  return out;
}

void PreviewTableWriter::AddRecord(std::string_view entryName, uint32_t offset, uint32_t unpackedSize,
                                   uint32_t storedSize) {
  TableRecord r;
  // Both callers limit the name to 15 characters, so it fits and the zeroed array keeps its
  // closing NUL.
  std::memcpy(r.name, entryName.data(), entryName.size());
  r.offset = offset;
  r.unpackedSize = unpackedSize;
  r.storedSize = storedSize;
  records_.push_back(r);
}
}  // namespace picture_previews
