// The full-colour picture entry: decoding a whole entry (the Huffman LZ stream, the digest, the
// row predictors, the 32-bit pixels) against zlib's inflate of the same predicted rows at level 6,
// the raw DEFLATE an entry could have used instead. Data: the first installed wallpaper at most
// 2560 on its long side, as the built-in photographs are kept, else a generated picture.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pack/colour_entry.h"
#include "pack/unpack.h"
#include "photos/photo_import.h"
#include "ratio.h"

namespace {
struct Data {
  std::string name;
  std::vector<uint8_t> entry, rows, zlib6;
};

imaging::RgbaImage Picture(std::string& name) {
  std::vector<std::string> photos;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/backgrounds", ec))
    if (e.path().extension() == ".jpg") photos.push_back(e.path().string());
  std::sort(photos.begin(), photos.end());
  for (const std::string& path : photos) {
    imaging::RgbaImage image;
    std::string error;
    if (!imaging::LoadImageFile(path, image, error, 2560)) continue;
    name = std::filesystem::path(path).filename().string();
    return imaging::FitColourPicture(image, 2560);
  }
  name = "generated";
  imaging::RgbaImage image(2048, 1536);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = static_cast<uint8_t>(x / 8 + (x * y) % 7), p[1] = static_cast<uint8_t>(y / 6), p[2] = static_cast<uint8_t>((x + y) / 14);
      p[3] = 255;
    }
  return image;
}

const Data& Photo() {
  static const Data d = [] {
    Data x;
    const imaging::RgbaImage image = Picture(x.name);
    x.entry = colour_entry::Encode(image.rgba.data(), image.width, image.height, 4, static_cast<size_t>(image.width) * 4);
    colour_entry::Header h;
    if (!colour_entry::ReadHeader(x.entry, h) || h.coding != colour_entry::kCodingHuffmanLz) return x;
    x.rows.resize(colour_entry::FilteredSize(h.width, h.height));
    auto decoder = std::make_unique<StreamDecoder>();
    decoder->UnpackStream(x.rows.data(), x.rows.size(), x.entry.data() + colour_entry::kHeaderSize,
                          x.entry.size() - colour_entry::kHeaderSize);
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    x.zlib6.resize(deflateBound(&z, static_cast<uLong>(x.rows.size())));
    z.next_in = x.rows.data();
    z.avail_in = static_cast<uInt>(x.rows.size());
    z.next_out = x.zlib6.data();
    z.avail_out = static_cast<uInt>(x.zlib6.size());
    deflate(&z, Z_FINISH);
    x.zlib6.resize(z.total_out);
    deflateEnd(&z);
    return x;
  }();
  return d;
}

void BM_InflateColourRows(benchmark::State& state) {
  const Data& d = Photo();
  if (d.rows.empty()) return state.SkipWithError("no picture");
  std::vector<uint8_t> out(d.rows.size());
  z_stream z{};
  inflateInit2(&z, -15);
  for (auto _ : state) {
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(d.zlib6.data());
    z.avail_in = static_cast<uInt>(d.zlib6.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&z);
  if (out != d.rows) state.SkipWithError("inflate gave other bytes");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.rows.size()));
  state.SetLabel(d.name);
}

void BM_DecodeColourEntry(benchmark::State& state) {
  const Data& d = Photo();
  if (d.rows.empty()) return state.SkipWithError("no picture");
  std::vector<uint32_t> pixels;
  colour_entry::Header h;
  for (auto _ : state) {
    if (!colour_entry::Decode(d.entry, h, pixels)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.rows.size()));
  // The entry's size against the same rows in raw DEFLATE.
  state.counters["size_vs_zlib6"] = static_cast<double>(d.entry.size()) / static_cast<double>(d.zlib6.size());
  state.counters["entry_bytes"] = static_cast<double>(d.entry.size());
  state.SetLabel(d.name);
}
}  // namespace

BENCHMARK(BM_InflateColourRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeColourEntry)->Unit(benchmark::kMillisecond);
// The whole decode over inflating the rows alone: about 3 on this machine (the stream itself
// decodes at about inflate's speed; the digest, the predictors and the pixels add the rest).
TESSARO_RATIO(BM_DecodeColourEntry, BM_InflateColourRows);
