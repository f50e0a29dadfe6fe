// libFuzzer target: full-colour picture entries as FullColourPicture reads them from a pack. The
// first byte picks how the rest is taken: odd, as the whole entry; even, as a width, a height, a
// coding byte and a payload, around which the target writes a header whose sizes and digest fit,
// so that inputs get past the digest to the stream decoder and the row predictors.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "pack/bytes.h"
#include "pack/colour_entry.h"
#include "pack/pack_digests.h"
#include "pack/pack_library.h"
#include "pack/unpack.h"
#include "res/full_colour_picture.h"

namespace {
fuzz::MemoryFile& File() {
  static fuzz::MemoryFile file;
  return file;
}

// The header the entry's own payload would need to pass every check but the rows' content.
std::vector<uint8_t> Fitted(const uint8_t* data, size_t size) {
  if (size < 5) return {};
  const int w = 1 + ReadLe16(data) % 512, h = 1 + ReadLe16(data + 2) % 512;
  const uint8_t coding = data[4] & 1;
  const std::span<const uint8_t> payload(data + 5, size - 5);
  const size_t rows = static_cast<size_t>(colour_entry::FilteredSize(w, h));
  std::vector<uint8_t> decoded;
  if (coding == colour_entry::kCodingNone) {
    decoded.assign(payload.begin(), payload.end());
  } else {
    decoded.resize(rows);
    auto decoder = std::make_unique<StreamDecoder>();
    // (It returns the size the stream claims, which may be far more than it wrote: the reader
    // refuses any but `rows`.)
    decoder->UnpackStream(decoded.data(), rows, payload.data(), payload.size());
  }
  std::vector<uint8_t> entry;
  Append32(entry, kColourPictureTag);
  Append32(entry, static_cast<uint32_t>(w));
  Append32(entry, static_cast<uint32_t>(h));
  entry.push_back(colour_entry::kFilterRows);
  entry.push_back(coding);
  Append16(entry, 0);
  const uint64_t digest = pack_digests::Digest(decoded);
  Append32(entry, static_cast<uint32_t>(digest));
  Append32(entry, static_cast<uint32_t>(digest >> 32));
  Append32(entry, static_cast<uint32_t>(payload.size()));
  entry.insert(entry.end(), payload.begin(), payload.end());
  return entry;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  File();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> entry =
      data[0] & 1 ? std::vector<uint8_t>(data + 1, data + size) : Fitted(data + 1, size - 1);
  File().Set(fuzz::RawPack({{"e", kColourPictureTag, entry}}));
  PackLibrary library(fuzz::kFolder);
  unsigned sum = 0;
  if (Pack* pack = library.GetPack(File().Name().c_str())) {
    FullColourPicture picture;
    if (picture.Load(*pack, "e")) {
      sum += fuzz::Touch(reinterpret_cast<const uint8_t*>(picture.Pixels()),
                         static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()) * 4);
    }
    uint32_t tag = 0;
    if (pack->GetEntry("e", tag)) __builtin_trap();  // the classic readers never see it
  }
  fuzz::Keep(sum);
  return 0;
}
