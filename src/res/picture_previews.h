// Previews of puzzle pictures: the 200 x 150 sampling the new-puzzle dialog shows, and the table of
// ready-made previews that a pack the game writes itself carries, so that listing its pictures
// decodes none of them.
//
// The table is one entry of tag "prv0" (named kTableName, added after the pictures, so that a
// picture of the same name is still found first by name). Its data: a 32-bit count N, then N
// records of 28 bytes: the picture's entry name (16 bytes, NUL-padded) and the triple of the block
// holding its preview (offset from the data origin, unpacked size, stored size). A preview block
// is the picture's palette as stored (256 colours, 5-6-5) followed by 200 x 150 palette indices.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/bytes.h"
#include "pack/pack.h"

namespace picture_previews {
constexpr int kPictureWidth = 752;
constexpr int kPictureHeight = 564;
constexpr int kPreviewWidth = 200;
constexpr int kPreviewHeight = 150;
constexpr int kPreviewPixels = kPreviewWidth * kPreviewHeight;
constexpr uint32_t kPaletteBytes = 512;
constexpr uint32_t kBlockSize = kPaletteBytes + kPreviewPixels;
constexpr uint32_t kTableTag = MakeTag("prv0");
constexpr const char* kTableName = "~previews";
constexpr uint32_t kRecordSize = 28;

// Preview byte (c, r) is the picture's index at (c * 752 / 200, r * 564 / 150); `pixels` holds a
// 752 x 564 picture.
void MakePreview(const uint8_t* pixels, uint8_t* preview);

// The preview block of a puzzle picture entry (its bytes as stored in the pack: header,
// placement, palette, pixels); empty when the bytes are no 752 x 564 picture.
std::vector<uint8_t> PreviewBlock(std::span<const uint8_t> pictureEntry);

struct TableRecord {
  char name[16] = {};
  uint32_t offset = 0;
  uint32_t unpackedSize = 0;
  uint32_t storedSize = 0;
};

// The records of the pack's last "prv0" entry; none when it has none or the table is damaged.
// Only records whose block has the size of a preview block are kept.
std::vector<TableRecord> ReadTable(Pack& pack);

// Collects the previews while a pack is written. Writer is the pack writer (AddBlock(bytes)
// returning {offset, unpackedSize, storedSize}; AddEntry(name, tag, bytes) returning bool).
//   PreviewTableWriter previews;
//   pack.AddEntry(name, MakeTag("fons"), bytes);  previews.Add(pack, name, bytes);   // each picture
//   previews.WriteTo(pack);                                                           // once, last
class PreviewTableWriter {
 public:
  // Adds the preview block of one picture entry; false (nothing recorded) when the bytes are no
  // 752 x 564 picture, the name is longer than 15 characters or the writer refuses the block.
  template <class Writer>
  bool Add(Writer& pack, std::string_view entryName, std::span<const uint8_t> pictureEntry) {
    if (entryName.empty() || entryName.size() > 15) return false;
    const std::vector<uint8_t> block = PreviewBlock(pictureEntry);
    if (block.empty()) return false;
    const auto ref = pack.AddBlock(block);
    if (ref.unpackedSize != block.size()) return false;
    AddRecord(entryName, ref.offset, ref.unpackedSize, ref.storedSize);
    return true;
  }
  // Adds a preview block copied as stored from another pack's table (Pack::ReadStored), once the
  // caller has checked that it unpacks to a preview block.
  template <class Writer>
  bool AddStored(Writer& pack, std::string_view entryName, std::span<const uint8_t> stored) {
    if (entryName.empty() || entryName.size() > 15) return false;
    const auto ref = pack.AddStoredBlock(kBlockSize, stored);
    if (ref.unpackedSize != kBlockSize) return false;
    AddRecord(entryName, ref.offset, ref.unpackedSize, ref.storedSize);
    return true;
  }
  // Adds the table entry; true with nothing added when no preview was recorded.
  template <class Writer>
  bool WriteTo(Writer& pack) const {
    if (records_.empty()) return true;
    return pack.AddEntry(kTableName, kTableTag, TableBytes());
  }
  size_t Count() const { return records_.size(); }
  std::vector<uint8_t> TableBytes() const;

 private:
  void AddRecord(std::string_view entryName, uint32_t offset, uint32_t unpackedSize, uint32_t storedSize);
  std::vector<TableRecord> records_;
};
}  // namespace picture_previews
