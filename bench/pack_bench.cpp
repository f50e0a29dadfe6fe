// The pack decoders against zlib's inflate on the same data in the same run, and the size of each
// encoder's output against zlib level 9. Data: the palette indices of a 752 x 564 photo (a
// wallpaper reduced to 256 colours when one is installed, else a generated photo-like picture)
// and 1 MiB of mixed pack data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pack/unpack.h"
#include "pack/encoders.h"
#include "photos/photo_import.h"
#include "packlib/sample_data.h"
#include "ratio.h"

namespace {
std::vector<uint8_t> Deflate9(const std::vector<uint8_t>& in) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A real photo when the machine has one, reduced as `tessaro-pack pictures` reduces it.
std::vector<uint8_t> PhotoData(std::string& source) {
  std::vector<std::string> photos;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/backgrounds", ec))
    if (e.path().extension() == ".jpg") photos.push_back(e.path().string());
  std::sort(photos.begin(), photos.end());
  for (const std::string& path : photos) {
    imaging::RgbaImage image;
    std::string error;
    if (!imaging::LoadImageFile(path, image, error)) continue;
    imaging::IndexedImage picture =
        imaging::QuantizePuzzlePicture(imaging::FitPuzzlePicture(image), imaging::PieceOutlineColour());
    if (picture.pixels.size() != 752u * 564u) continue;
    source = std::filesystem::path(path).filename().string();
    return picture.pixels;
  }
  source = "generated";
  return sample::PhotoIndices(752, 564, 5);
}

struct Data {
  std::string name;
  std::vector<uint8_t> raw, lzss, huffman, zlib9;
};

const Data& Photo() {
  static const Data d = [] {
    Data x;
    x.raw = PhotoData(x.name);
    x.lzss = EncodeLzss(x.raw);
    x.huffman = EncodeHuffmanLz(x.raw);
    x.zlib9 = Deflate9(x.raw);
    return x;
  }();
  return d;
}

const Data& Mixed() {
  static const Data d = [] {
    Data x;
    x.name = "mixed";
    x.raw = sample::MixedData(1 << 20, 17);
    x.lzss = EncodeLzss(x.raw);
    x.huffman = EncodeHuffmanLz(x.raw);
    x.zlib9 = Deflate9(x.raw);
    return x;
  }();
  return d;
}

void Inflate(benchmark::State& state, const Data& d) {
  std::vector<uint8_t> out(d.raw.size());
  z_stream z{};
  inflateInit2(&z, -15);
  for (auto _ : state) {
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(d.zlib9.data());
    z.avail_in = static_cast<uInt>(d.zlib9.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&z);
  if (out != d.raw) state.SkipWithError("inflate gave other bytes");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.raw.size()));
  state.SetLabel(d.name);
}

void Unpack(benchmark::State& state, const Data& d, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out(d.raw.size());
  auto decoder = std::make_unique<StreamDecoder>();
  for (auto _ : state) {
    decoder->UnpackStream(out.data(), out.size(), stream.data(), stream.size());
    benchmark::DoNotOptimize(out.data());
  }
  if (out != d.raw) state.SkipWithError("decoder gave other bytes");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.raw.size()));
  // Compressed size against zlib level 9 on the same data.
  state.counters["size_vs_zlib9"] = static_cast<double>(stream.size()) / static_cast<double>(d.zlib9.size());
  state.counters["stored_bytes"] = static_cast<double>(stream.size());
  state.counters["zlib9_bytes"] = static_cast<double>(d.zlib9.size());
  state.SetLabel(d.name);
}

void BM_InflatePhoto(benchmark::State& s) { Inflate(s, Photo()); }
void BM_LzssPhoto(benchmark::State& s) { Unpack(s, Photo(), Photo().lzss); }
void BM_HuffmanLzPhoto(benchmark::State& s) { Unpack(s, Photo(), Photo().huffman); }
void BM_InflateMixed(benchmark::State& s) { Inflate(s, Mixed()); }
void BM_LzssMixed(benchmark::State& s) { Unpack(s, Mixed(), Mixed().lzss); }
void BM_HuffmanLzMixed(benchmark::State& s) { Unpack(s, Mixed(), Mixed().huffman); }
}  // namespace

BENCHMARK(BM_InflatePhoto);
BENCHMARK(BM_LzssPhoto);
BENCHMARK(BM_HuffmanLzPhoto);
BENCHMARK(BM_InflateMixed);
BENCHMARK(BM_LzssMixed);
BENCHMARK(BM_HuffmanLzMixed);
// Decoding time over inflate's: at most 1.0 for LZSS, at most 1.43 (0.7 of the speed) for Huffman LZ.
TESSARO_RATIO(BM_LzssPhoto, BM_InflatePhoto);
TESSARO_RATIO(BM_HuffmanLzPhoto, BM_InflatePhoto);
TESSARO_RATIO(BM_LzssMixed, BM_InflateMixed);
TESSARO_RATIO(BM_HuffmanLzMixed, BM_InflateMixed);
