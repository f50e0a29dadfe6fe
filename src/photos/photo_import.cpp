// Reading, cropping and resizing of players' pictures (libjpeg, libwebp, stb_image,
// stb_image_resize). Every size a file declares is checked before anything is made for it, and
// every decoder's memory is capped: a file of a few bytes may claim billions of pixels.
#include "photos/photo_import.h"

#include <jpeglib.h>
#include <jerror.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace imaging {
namespace {
// The decoders' memory, counted per thread against kDecoderMemory: stb_image allocates through
// these, and the decoded pixels of every reader are held in it.
thread_local size_t decoderHeld = 0;
constexpr size_t kHeader = 16;  // keeps the block's size, and malloc's alignment

void* DecoderMalloc(size_t n) {
  if (n > kDecoderMemory - decoderHeld) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (!block) return nullptr;
  std::memcpy(block, &n, sizeof n);
  decoderHeld += n;
  return block + kHeader;
}

void DecoderFree(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  size_t n = 0;
  std::memcpy(&n, block, sizeof n);
  decoderHeld -= n;
  std::free(block);
}

void* DecoderRealloc(void* p, size_t n) {
  if (!p) return DecoderMalloc(n);
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  size_t old = 0;
  std::memcpy(&old, block, sizeof old);
  if (n > old && n - old > kDecoderMemory - decoderHeld) return nullptr;
  auto* moved = static_cast<unsigned char*>(std::realloc(block, n + kHeader));
  if (!moved) return nullptr;
  std::memcpy(moved, &n, sizeof n);
  decoderHeld = decoderHeld - old + n;
  return moved + kHeader;
}
}  // namespace
}  // namespace imaging

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(size) imaging::DecoderMalloc(size)
#define STBI_REALLOC(p, size) imaging::DecoderRealloc(p, size)
#define STBI_FREE(p) imaging::DecoderFree(p)
#define STBI_MAX_DIMENSIONS 20000
#define STBI_NO_STDIO
// JPEGs are libjpeg's alone: stb_image's JPEG header reader writes past its Huffman tables on a
// damaged file, which a JPEG libjpeg refuses would otherwise reach.
#define STBI_NO_JPEG
// The other formats the Pictures folder takes, and no more: stb_image tells formats by their bytes,
// not by a file's name, and its PNM header reader overflows on long numbers.
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include "pack/colour_entry.h"
#include "pack/encoders.h"
#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "platform/files.h"

namespace imaging {

namespace {
static_assert(kMaxSide == STBI_MAX_DIMENSIONS);

const char* const kTooLarge = "the picture is too large (more than 40 megapixels)";
const char* const kCutShort = "the file is cut short";
const char* const kNoMemory = "there is not enough memory to read it";

// Decoded straight RGBA, held in the decoders' memory.
struct Decoded {
  struct Release {
    void operator()(uint8_t* p) const { DecoderFree(p); }
  };
  std::unique_ptr<uint8_t, Release> rgba;
  int width = 0;
  int height = 0;
};

bool Declarable(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

uint8_t* AllocatePixels(int w, int h) { return static_cast<uint8_t*>(DecoderMalloc(static_cast<size_t>(w) * h * 4)); }

struct JpegState {
  jpeg_error_mgr mgr;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  const char* reason = nullptr;  // set before a jump that has its own reason
  uint8_t* pixels = nullptr;     // the output, freed on a jump
};

JpegState& StateOf(j_common_ptr info) { return *reinterpret_cast<JpegState*>(info->err); }

void OnJpegError(j_common_ptr info) { std::longjmp(StateOf(info).jump, 1); }

// Warnings are not printed. One that says the data ended early would show a picture grey from
// there on: such a file is refused instead.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)) {
    StateOf(info).reason = kCutShort;
    std::longjmp(StateOf(info).jump, 1);
  }
}

void OnJpegProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) {
    StateOf(info).reason = "a JPEG of too many scans";
    std::longjmp(StateOf(info).jump, 1);
  }
}

// The largest power-of-two reduction that keeps the centred 4:3 crop of a w x h picture at least
// keepWidth wide; 1 for keepWidth 0.
int JpegScale(int w, int h, int keepWidth) {
  if (keepWidth <= 0) return 1;
  const int64_t keepHeight = int64_t{keepWidth} * kPuzzleHeight / kPuzzleWidth;
  int64_t cw = std::min<int64_t>(w, static_cast<int64_t>(h) * kPuzzleWidth / kPuzzleHeight);
  int64_t ch = std::min<int64_t>(h, static_cast<int64_t>(w) * kPuzzleHeight / kPuzzleWidth);
  int d = 8;
  while (d > 1 && (cw / d < keepWidth || ch / d < keepHeight)) d /= 2;
  return d;
}

// The fewest eighths of a w x h picture whose long side keeps at least keepLong (or all of it)
// and whose centred 4:3 crop is at least the puzzle picture's width: what the import needs.
int JpegEighths(int w, int h, int keepLong) {
  const int64_t side = std::max(w, h), need = std::min<int64_t>(side, keepLong);
  const int64_t crop = std::min<int64_t>(w, static_cast<int64_t>(h) * kPuzzleWidth / kPuzzleHeight);
  int n = 1;
  while (n < 8 && (side * n < need * 8 || crop * n < int64_t{kPuzzleWidth} * 8)) ++n;
  return n;
}

// JPEG through libjpeg, decoded straight at the reduced size (the DCT scales while it decodes):
// by a power of two for keepWidth, or by eighths for keepLong > 0.
bool LoadJpeg(const std::string& file, int keepWidth, int keepLong, Decoded& out, std::string& error) {
  jpeg_decompress_struct info;
  JpegState state;
  info.err = jpeg_std_error(&state.mgr);
  state.mgr.error_exit = OnJpegError;
  state.mgr.emit_message = OnJpegMessage;
  state.progress = {};
  state.progress.progress_monitor = OnJpegProgress;
  if (setjmp(state.jump)) {
    jpeg_destroy_decompress(&info);
    DecoderFree(state.pixels);
    error = state.reason ? state.reason : "a JPEG that cannot be read";
    return false;
  }
  jpeg_create_decompress(&info);
  info.progress = &state.progress;
  // Whole-image buffers (a progressive JPEG's) past this are refused, not swapped to disk.
  info.mem->max_memory_to_use = static_cast<long>(kDecoderMemory / 2);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  if (!Declarable(info.image_width, info.image_height)) {
    state.reason = kTooLarge;
    std::longjmp(state.jump, 1);
  }
  info.out_color_space = JCS_EXT_RGBA;
  const int iw = static_cast<int>(info.image_width), ih = static_cast<int>(info.image_height);
  if (keepLong > 0) {
    info.scale_num = static_cast<unsigned>(JpegEighths(iw, ih, keepLong));
    info.scale_denom = 8;
  } else {
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(JpegScale(iw, ih, keepWidth));
  }
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  state.pixels = AllocatePixels(w, h);
  if (!state.pixels) {
    state.reason = kNoMemory;
    std::longjmp(state.jump, 1);
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {state.pixels + static_cast<size_t>(info.output_scanline) * w * 4};
    jpeg_read_scanlines(&info, rows, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out.rgba.reset(state.pixels);
  out.width = w;
  out.height = h;
  return true;
}

bool IsJpeg(const std::string& file) {
  return file.size() >= 3 && static_cast<uint8_t>(file[0]) == 0xFF && static_cast<uint8_t>(file[1]) == 0xD8 &&
         static_cast<uint8_t>(file[2]) == 0xFF;
}

bool IsWebp(const std::string& file) {
  return file.size() >= 12 && file.compare(0, 4, "RIFF") == 0 && file.compare(8, 4, "WEBP") == 0;
}

bool IsPng(const std::string& file) { return file.size() >= 8 && file.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// WebP through libwebp, from the whole file in memory (its decoder wants the file at once).
bool LoadWebp(const std::string& file, Decoded& out, std::string& error) {
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  int w = 0, h = 0;
  if (!WebPGetInfo(data, file.size(), &w, &h) || w <= 0 || h <= 0) {
    error = "a WebP picture that cannot be read";
    return false;
  }
  if (!Declarable(w, h)) {
    error = kTooLarge;
    return false;
  }
  out.rgba.reset(AllocatePixels(w, h));
  if (!out.rgba) {
    error = kNoMemory;
    return false;
  }
  if (!WebPDecodeRGBAInto(data, file.size(), out.rgba.get(), static_cast<size_t>(w) * h * 4, w * 4)) {
    out.rgba.reset();
    error = "the picture cannot be decoded (a damaged WebP)";
    return false;
  }
  out.width = w;
  out.height = h;
  return true;
}

// Readies a PNG for stb_image: drops its empty IDAT chunks, which hold no image data (stb_image
// copies one that comes before the first data to a buffer it has not made yet, a null pointer).
// False when an IDAT chunk runs past the end of the file: stb_image would take room for the
// length it claims before it finds the data missing, and refuse the file then. Anything else is
// left to the reader.
bool ReadyPng(std::string& png) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return true;
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[at + i])); };
    const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const bool data = std::memcmp(&png[at + 4], "IDAT", 4) == 0;
    const size_t rest = png.size() - at - 8;  // after the length and the type
    if (data && length == 0) {
      // Its check word too, as far as the file holds it.
      png.erase(png.begin() + static_cast<std::ptrdiff_t>(at),
                png.begin() + static_cast<std::ptrdiff_t>(at + 8 + std::min<size_t>(rest, 4)));
      continue;
    }
    if (length > rest || rest - length < 4) return !data;
    at += 12 + length;
  }
  return true;
}

// stb_image's reason for its last refusal; it gives none on a few paths.
std::string StbReason() {
  const char* reason = stbi_failure_reason();
  return reason ? reason : "damaged";
}



// stb_image reads BMP, GIF and TGA files on past their end as if zeros followed, a garbled or
// grey picture: it reads them here through callbacks that notice.
struct StbReader {
  const std::string& file;
  size_t at = 0;
  bool pastEnd = false;
};

int StbRead(void* user, char* into, int n) {
  auto& r = *static_cast<StbReader*>(user);
  const size_t left = r.file.size() - std::min(r.at, r.file.size());
  // It refills its buffer 128 bytes at a time and takes fewer at the end; any other short read,
  // or a read with nothing left, wants bytes the file does not have.
  if (left == 0 || (n != 128 && static_cast<size_t>(n) > left)) r.pastEnd = true;
  const size_t k = std::min(left, static_cast<size_t>(std::max(n, 0)));
  std::memcpy(into, r.file.data() + r.at, k);
  r.at += k;
  return static_cast<int>(k);
}
void StbSkip(void* user, int n) {
  auto& r = *static_cast<StbReader*>(user);
  if (n > 0) r.at += static_cast<size_t>(n);
}
int StbEof(void* user) {
  const auto& r = *static_cast<StbReader*>(user);
  return r.at >= r.file.size();
}

// True when an uncompressed BMP or TGA of w x h is shorter than its pixels alone: stb_image
// would take room for all of them and read them past the end first (a file of a few hundred
// bytes could cost 160 MB and a quarter of a second before it is refused as cut short).
bool ShorterThanItsPixels(const std::string& file, int w, int h) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(file[i])); };
  uint64_t bits = 0;
  if (file.size() >= 34 && file.compare(0, 2, "BM") == 0) {
    const uint32_t header = byte(14) | byte(15) << 8 | byte(16) << 16 | byte(17) << 24;
    if (header < 40) return false;  // the old OS/2 header: left to the reader
    const uint32_t compression = byte(30) | byte(31) << 8 | byte(32) << 16 | byte(33) << 24;
    if (compression != 0 && compression != 3 && compression != 6) return false;  // run lengths may be short
    bits = byte(28) | byte(29) << 8;
    // Rows are padded to four bytes.
    return static_cast<uint64_t>((static_cast<uint64_t>(w) * bits + 31) / 32 * 4) * static_cast<uint64_t>(h) > file.size();
  }
  if (file.size() >= 18 && !IsPng(file) && file.compare(0, 4, "GIF8") != 0) {
    const uint32_t type = byte(2);
    if (type < 1 || type > 3) return false;  // only the uncompressed kinds
    bits = byte(16);
    return static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * ((bits + 7) / 8) > file.size() - 18;
  }
  return false;
}

bool LoadStb(std::string& bytes, Decoded& out, std::string& error) {
  if (!ReadyPng(bytes)) {
    error = "the picture cannot be decoded (its image data runs past the end of the file)";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    error = "not a picture that can be read (" + StbReason() + ")";
    return false;
  }
  if (!Declarable(w, h)) {
    error = kTooLarge;
    return false;
  }
  if (ShorterThanItsPixels(bytes, w, h)) {
    error = kCutShort;
    return false;
  }
  uint8_t* pixels = nullptr;
  StbReader reader{bytes};
  if (IsPng(bytes)) {
    pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);  // it refuses a cut PNG itself
  } else {
    const stbi_io_callbacks io = {StbRead, StbSkip, StbEof};
    pixels = stbi_load_from_callbacks(&io, &reader, &w, &h, &channels, 4);
  }
  out.rgba.reset(pixels);
  if (!pixels) {
    const bool memory = stbi_failure_reason() && std::strcmp(stbi_failure_reason(), "Out of memory") == 0;
    error = memory ? std::string(kNoMemory) : "the picture cannot be decoded (" + StbReason() + ")";
    return false;
  }
  if (reader.pastEnd) {
    out.rgba.reset();
    error = kCutShort;
    return false;
  }
  out.width = w;
  out.height = h;
  return true;
}

bool Decode(const std::string& path, int keepWidth, Decoded& out, std::string& error, int keepLong = 0) {
  std::string bytes;
  if (!ReadWholeFile(path, kMaxPhotoFile, bytes)) {
    error = FileExists(path) ? "the file cannot be read" : "cannot open the file";
    return false;
  }
  if (IsJpeg(bytes)) return LoadJpeg(bytes, keepWidth, keepLong, out, error);
  if (IsWebp(bytes)) return LoadWebp(bytes, out, error);
  return LoadStb(bytes, out, error);
}

}  // namespace

bool LoadImageFile(const std::string& path, RgbaImage& out, std::string& error, int keepWidth) {
  Decoded decoded;
  if (!Decode(path, keepWidth, decoded, error)) return false;
  out = RgbaImage();
  out.width = decoded.width;
  out.height = decoded.height;
  out.rgba.assign(decoded.rgba.get(), decoded.rgba.get() + static_cast<size_t>(decoded.width) * decoded.height * 4);
  return true;
}

RgbaImage FitPuzzlePicture(const RgbaImage& image) { return FitPuzzlePicture(image.rgba.data(), image.width, image.height); }

namespace {
// Flattens onto a warm light grey: a puzzle picture is opaque.
void Flatten(RgbaImage& image) {
  const int ground[3] = {236, 232, 224};
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    int a = image.rgba[i + 3];
    if (a == 255) continue;  // as it is
    for (int c = 0; c < 3; ++c)
      image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + ground[c] * (255 - a) + 127) / 255);
    image.rgba[i + 3] = 255;
  }
}
}  // namespace

RgbaImage FitColourPicture(const RgbaImage& image, int longSide) {
  return FitColourPicture(image.rgba.data(), image.width, image.height, longSide);
}

RgbaImage FitColourPicture(const uint8_t* rgba, int width, int height, int longSide) {
  if (!rgba || width <= 0 || height <= 0 || longSide <= 0) return {};
  int w = width, h = height;
  if (std::max(width, height) > longSide) {
    // The long side exactly, the short one rounded, never below a pixel.
    if (width >= height) {
      w = longSide;
      h = std::max<int>(1, static_cast<int>((static_cast<int64_t>(height) * longSide + width / 2) / width));
    } else {
      h = longSide;
      w = std::max<int>(1, static_cast<int>((static_cast<int64_t>(width) * longSide + height / 2) / height));
    }
  }
  RgbaImage out(w, h);
  if (w == width && h == height)
    std::memcpy(out.rgba.data(), rgba, out.rgba.size());
  else
    stbir_resize_uint8_srgb(rgba, width, height, width * 4, out.rgba.data(), w, h, w * 4, 4, 3, 0);
  Flatten(out);
  return out;
}

RgbaImage FitPuzzlePicture(const uint8_t* rgba, int width, int height) {
  // The crop: the widest centred area of the picture's aspect 752:564 (4:3).
  int cw = width, ch = height;
  if (static_cast<int64_t>(width) * kPuzzleHeight > static_cast<int64_t>(height) * kPuzzleWidth)
    cw = std::max<int>(1, static_cast<int>(static_cast<int64_t>(height) * kPuzzleWidth / kPuzzleHeight));
  else
    ch = std::max<int>(1, static_cast<int>(static_cast<int64_t>(width) * kPuzzleHeight / kPuzzleWidth));
  int cx = (width - cw) / 2, cy = (height - ch) / 2;
  RgbaImage out(kPuzzleWidth, kPuzzleHeight);
  stbir_resize_uint8_srgb(rgba + (static_cast<size_t>(cy) * width + cx) * 4, cw, ch, width * 4, out.rgba.data(),
                          kPuzzleWidth, kPuzzleHeight, kPuzzleWidth * 4, 4, 3, 0);
  Flatten(out);
  return out;
}

std::vector<uint8_t> PuzzlePictureEntry(const IndexedImage& picture) {
  Layout layout;
  layout.width = picture.width;
  layout.height = picture.height;
  return PictureEntryBytes("fons", layout, picture);
}

std::string EntryNameForFile(const std::string& path, const std::set<std::string>& taken) {
  std::string base = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  std::string name;
  for (unsigned char c : base) {
    // Control characters go, and no ".." may form.
    bool bad = c < 32 || c == 127 || (c == '.' && !name.empty() && name.back() == '.');
    name.push_back(bad ? '_' : static_cast<char>(c));
  }
  if (name.empty() || name == ".") name = "picture";
  // Cut to `limit` bytes without splitting a UTF-8 sequence.
  auto cut = [](std::string s, size_t limit) {
    if (s.size() <= limit) return s;
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
  };
  std::string candidate = cut(name, 15);
  for (int k = 2; taken.count(candidate) != 0 && k < 10000; ++k) {
    std::string suffix(1, '~');
    suffix += std::to_string(k);
    candidate = cut(name, 15 - suffix.size()) + suffix;
  }
  return candidate;
}

namespace {
// The match search's depth for a photo's picture and preview: past this the stream shrinks by
// hundredths of a per cent for each doubling of the time.
constexpr int kPhotoMatchChain = 32;

// A pack's stored form of `bytes`, as PackWriter stores an entry: a stream as long as its data
// would read as raw data, so one trailing byte (never read by the decoder) tells them apart. One
// method: on a photo's dithered picture the Huffman LZ stream is the smallest of the three every
// time (LZSS a tenth larger), so trying the others only costs.
std::vector<uint8_t> StoredForm(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> stored = EncodeHuffmanLz(bytes, 1, 65535, nullptr, kPhotoMatchChain);
  if (stored.size() >= bytes.size()) stored.assign(bytes.begin(), bytes.end());
  if (stored.size() == bytes.size() && !std::equal(stored.begin(), stored.end(), bytes.begin())) stored.push_back(0);
  return stored;
}

bool Opaque(const uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i)
    if (rgba[i * 4 + 3] != 255) return false;
  return true;
}
}  // namespace

namespace {
// Where each output pixel of a resize from `from` to `to` pixels reads, and how much: a triangle
// as wide as the reduction, weights in 1/16384ths.
// `from` must be at least kSpan and at most twice `to`; every pixel reads kSpan (some weigh 0).
struct Taps {
  static constexpr int kSpan = 5;
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int32_t> weights;  // kSpan a pixel
};

Taps MakeTaps(int from, int to) {
  Taps t;
  const double scale = static_cast<double>(from) / to, support = std::max(1.0, scale);
  t.first.resize(static_cast<size_t>(to));
  t.count.resize(static_cast<size_t>(to));
  t.weights.assign(static_cast<size_t>(to) * Taps::kSpan, 0);
  for (int i = 0; i < to; ++i) {
    const double centre = (i + 0.5) * scale - 0.5;
    // Shifted to stay inside the row; the weights follow the shift.
    const int lo = std::clamp(static_cast<int>(std::ceil(centre - support)), 0, from - Taps::kSpan);
    double w[Taps::kSpan], sum = 0;
    for (int k = 0; k < Taps::kSpan; ++k) sum += w[k] = std::max(0.0, 1.0 - std::abs(lo + k - centre) / support);
    int32_t* out = &t.weights[static_cast<size_t>(i) * Taps::kSpan];
    int32_t total = 0;
    int best = 0, last = 0;
    for (int k = 0; k < Taps::kSpan; ++k) {
      out[k] = sum > 0 ? static_cast<int32_t>(std::lround(w[k] / sum * 16384)) : (k == 0 ? 16384 : 0);
      total += out[k];
      if (out[k] > out[best]) best = k;
      if (out[k] > 0) last = k;
    }
    out[best] += 16384 - total;  // the weights add up exactly
    t.first[static_cast<size_t>(i)] = lo;
    t.count[static_cast<size_t>(i)] = last + 1;
  }
  return t;
}

uint8_t Clamped(int32_t v) { return static_cast<uint8_t>(std::clamp((v + 8192) >> 14, 0, 255)); }

// A reduction by at most a half, in whole numbers: the kept picture of a JPEG decoded at the
// eighths just above it, where a float filter would cost more than the decoding.
RgbaImage ReduceLittle(const uint8_t* rgba, int width, int height, int w, int h) {
  const Taps across = MakeTaps(width, w), down = MakeTaps(height, h);
  // Left unset: each band's thread writes its own rows first.
  const std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[static_cast<size_t>(w) * height * 4]);
  if (!rows) return {};
  RgbaImage out(w, h);
  const size_t stride = static_cast<size_t>(w) * 4;
  auto horizontal = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const uint8_t* from = rgba + static_cast<size_t>(y) * width * 4;
      uint8_t* to = rows.get() + static_cast<size_t>(y) * stride;
      for (int x = 0; x < w; ++x) {
        const int32_t* wt = &across.weights[static_cast<size_t>(x) * Taps::kSpan];
        const uint8_t* p = from + static_cast<size_t>(across.first[static_cast<size_t>(x)]) * 4;
        int32_t a[4] = {0, 0, 0, 0};
        for (int k = 0; k < Taps::kSpan; ++k)
          for (int c = 0; c < 4; ++c) a[c] += wt[k] * p[k * 4 + c];
        for (int c = 0; c < 4; ++c) to[x * 4 + c] = Clamped(a[c]);
      }
    }
  };
  auto vertical = [&](int y0, int y1) {
    std::vector<int32_t> sum(stride);
    for (int y = y0; y < y1; ++y) {
      std::fill(sum.begin(), sum.end(), 0);
      const int32_t* wt = &down.weights[static_cast<size_t>(y) * Taps::kSpan];
      for (int k = 0; k < down.count[static_cast<size_t>(y)]; ++k) {
        const uint8_t* row = rows.get() + static_cast<size_t>(down.first[static_cast<size_t>(y)] + k) * stride;
        const int32_t weight = wt[k];
        for (size_t i = 0; i < stride; ++i) sum[i] += weight * row[i];
      }
      uint8_t* to = &out.rgba[static_cast<size_t>(y) * stride];
      for (size_t i = 0; i < stride; ++i) to[i] = Clamped(sum[i]);
    }
  };
  // In bands on a few threads: the same pixels whatever their number.
  const int bands = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
  auto inBands = [&](auto& pass, int rowsOf) {
    std::vector<std::thread> team;
    for (int b = 1; b < bands; ++b) {
      const int y0 = rowsOf * b / bands, y1 = rowsOf * (b + 1) / bands;
      try {
        team.emplace_back(pass, y0, y1);
      } catch (const std::system_error&) {
        pass(y0, y1);  // no thread to be had: here, then
      }
    }
    pass(0, rowsOf / bands);
    for (std::thread& t : team) t.join();
  };
  inBands(horizontal, height);
  inBands(vertical, h);
  return out;
}
}  // namespace

RgbaImage KeptColourPicture(const uint8_t* rgba, int width, int height) {
  const int side = std::max(width, height);
  if (!rgba || std::min(width, height) < 2 * Taps::kSpan || side <= kKeptWidth || side > 2 * kKeptWidth)
    return FitColourPicture(rgba, width, height, kKeptWidth);
  int w = kKeptWidth, h = kKeptWidth;
  if (width >= height)
    h = std::max<int>(1, static_cast<int>((static_cast<int64_t>(height) * kKeptWidth + width / 2) / width));
  else
    w = std::max<int>(1, static_cast<int>((static_cast<int64_t>(width) * kKeptWidth + height / 2) / height));
  RgbaImage out = ReduceLittle(rgba, width, height, w, h);
  if (out.rgba.empty()) return out;
  Flatten(out);
  return out;
}

bool ConvertPhoto(const std::string& path, StoredPhoto& out, std::string& error) {
  // No OpenMP team for the colour reduction: a team's threads spin between loops. The setting is
  // the calling thread's own, so every thread that converts makes it.
  SetQuantizerThreads(1);
  RgbaImage fitted;
  {
    // The decoded photo, however large, lives only in the decoders' capped memory; it is decoded
    // once, and both pictures are made from it.
    Decoded decoded;
    if (!Decode(path, kPuzzleWidth, decoded, error, kKeptWidth)) return false;
    const uint8_t* rgba = decoded.rgba.get();
    const int w = decoded.width, h = decoded.height;
    fitted = FitPuzzlePicture(rgba, w, h);
    // An opaque photo that needs no reduction is its own full-colour picture: no copy to flatten.
    if (std::max(w, h) <= kKeptWidth && Opaque(rgba, static_cast<size_t>(w) * h)) {
      out.colour = colour_entry::Encode(rgba, w, h, 4, static_cast<size_t>(w) * 4, colour_entry::Effort::Fast);
    } else {
      const RgbaImage kept = KeptColourPicture(rgba, w, h);
      out.colour = colour_entry::Encode(kept.rgba.data(), kept.width, kept.height, 4, static_cast<size_t>(kept.width) * 4,
                                        colour_entry::Effort::Fast);
    }
  }
  if (out.colour.empty()) {
    error = kNoMemory;
    return false;
  }
  IndexedImage picture = QuantizePuzzlePicture(fitted, PieceOutlineColour(), kPhotoSpeed);
  if (picture.pixels.empty()) {
    error = "the colours could not be reduced";
    return false;
  }
  const std::vector<uint8_t> bytes = PuzzlePictureEntry(picture);
  const std::vector<uint8_t> preview = picture_previews::PreviewBlock(bytes);
  if (bytes.size() > pack_limits::kMaxEntrySize || out.colour.size() > pack_limits::kMaxEntrySize || preview.empty()) {
    error = kNoMemory;
    return false;
  }
  out.pictureSize = static_cast<uint32_t>(bytes.size());
  out.picture = StoredForm(bytes);
  out.preview = StoredForm(preview);
  return true;
}

bool LoadColourPicture(const std::string& path, RgbaImage& out, std::string& error) {
  Decoded decoded;
  if (!Decode(path, kPuzzleWidth, decoded, error, kKeptWidth)) return false;
  out = KeptColourPicture(decoded.rgba.get(), decoded.width, decoded.height);
  if (out.rgba.empty()) {
    error = kNoMemory;
    return false;
  }
  return true;
}

bool AddPhotoEntry(PackWriter& pack, const std::string& path, std::set<std::string>& taken, std::string& name,
                   std::string& error, picture_previews::PreviewTableWriter* previews) {
  StoredPhoto photo;
  if (!ConvertPhoto(path, photo, error)) return false;
  std::string entry = EntryNameForFile(path, taken);
  // The full-colour picture is compressed already: stored as it is.
  if (!pack.AddStoredEntry(entry, MakeTag("fons"), photo.pictureSize, photo.picture) ||
      !pack.AddStoredEntry(entry, kColourPictureTag, static_cast<uint32_t>(photo.colour.size()), photo.colour)) {
    error = pack.Error();
    return false;
  }
  if (previews) previews->AddStored(pack, entry, photo.preview);  // without it the list decodes the picture
  taken.insert(entry);
  name = entry;
  return true;
}

bool QuickPreview(const std::string& path, std::vector<uint8_t>& indices, std::array<uint16_t, 256>& palette) {
  using picture_previews::kPreviewHeight;
  using picture_previews::kPreviewWidth;
  Decoded decoded;
  std::string error;
  if (!Decode(path, kPreviewWidth, decoded, error)) return false;
  const int width = decoded.width, height = decoded.height;
  int cw = width, ch = height;
  if (static_cast<int64_t>(width) * kPuzzleHeight > static_cast<int64_t>(height) * kPuzzleWidth)
    cw = std::max<int>(1, static_cast<int>(static_cast<int64_t>(height) * kPuzzleWidth / kPuzzleHeight));
  else
    ch = std::max<int>(1, static_cast<int>(static_cast<int64_t>(width) * kPuzzleHeight / kPuzzleWidth));
  const int cx = (width - cw) / 2, cy = (height - ch) / 2;
  // Three bits of red and green, two of blue, with an ordered dither: good enough for a glance.
  for (int i = 0; i < 256; ++i) palette[i] = StoredColour((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3);
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  indices.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0);
  const uint8_t* rgba = decoded.rgba.get();
  for (int r = 0; r < kPreviewHeight; ++r)
    for (int c = 0; c < kPreviewWidth; ++c) {
      const uint8_t* p = rgba + (static_cast<size_t>(cy + r * ch / kPreviewHeight) * width + cx + c * cw / kPreviewWidth) * 4;
      const int a = p[3], d = kBayer[r & 3][c & 3];
      // Laid on the same light ground as the picture itself.
      auto level = [&](int v, int ground, int steps) {
        const int flat = (v * a + ground * (255 - a)) / 255;
        return std::min(steps, (flat * steps + d * 255 / 16) / 255);
      };
      indices[static_cast<size_t>(r) * kPreviewWidth + c] =
          static_cast<uint8_t>(level(p[0], 236, 7) << 5 | level(p[1], 232, 7) << 2 | level(p[2], 224, 3));
    }
  return true;
}

}  // namespace imaging
