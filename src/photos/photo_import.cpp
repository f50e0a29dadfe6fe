// Reading, cropping and resizing of players' pictures (stb_image, stb_image_resize).
#include "photos/photo_import.h"

#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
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

#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "platform/files.h"

namespace imaging {

namespace {
constexpr int kMaxSide = 20000;
constexpr size_t kMaxWebpFile = size_t{256} << 20;
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// The largest power-of-two reduction that keeps a 752 x 564 crop of a w x h picture at full size.
int JpegScale(int w, int h) {
  int cw = std::min<int64_t>(w, static_cast<int64_t>(h) * kPuzzleWidth / kPuzzleHeight);
  int ch = std::min<int64_t>(h, static_cast<int64_t>(w) * kPuzzleHeight / kPuzzleWidth);
  int d = 8;
  while (d > 1 && (cw / d < kPuzzleWidth || ch / d < kPuzzleHeight)) d /= 2;
  return d;
}

// JPEG through libjpeg, decoded straight at the reduced size (photographs are large; the DCT can
// scale while it decodes). False when the file is not a JPEG it can read.
bool LoadJpeg(FILE* f, bool forPuzzle, RgbaImage& out) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = forPuzzle ? JpegScale(static_cast<int>(info.image_width), static_cast<int>(info.image_height)) : 1;
  jpeg_start_decompress(&info);
  out = RgbaImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  row.resize(static_cast<size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < out.width; ++x) {
      uint8_t* p = out.At(x, y);
      p[0] = row[x * 3], p[1] = row[x * 3 + 1], p[2] = row[x * 3 + 2], p[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool IsWebp(const unsigned char* head, size_t got) {
  return got >= 12 && std::equal(head, head + 4, "RIFF") && std::equal(head + 8, head + 12, "WEBP");
}

// WebP through libwebp, from the whole file in memory (its decoder wants the file at once).
bool LoadWebp(const std::string& file, RgbaImage& out, std::string& error) {
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  int w = 0, h = 0;
  if (!WebPGetInfo(data, file.size(), &w, &h) || w <= 0 || h <= 0) {
    error = "a WebP picture that cannot be read";
    return false;
  }
  if (w > kMaxSide || h > kMaxSide) {
    error = "the picture is too large";
    return false;
  }
  out = RgbaImage(w, h);
  if (!WebPDecodeRGBAInto(data, file.size(), out.rgba.data(), out.rgba.size(), w * 4)) {
    out = RgbaImage();
    error = "the picture cannot be decoded (a damaged WebP)";
    return false;
  }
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

}  // namespace

bool LoadImageFile(const std::string& path, RgbaImage& out, std::string& error, bool forPuzzle) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open the file";
    return false;
  }
  unsigned char magic[12] = {};
  size_t got = std::fread(magic, 1, sizeof magic, f);
  std::fseek(f, 0, SEEK_SET);
  if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
    const bool ok = LoadJpeg(f, forPuzzle, out);
    std::fclose(f);
    if (!ok) error = "a JPEG that cannot be read";
    return ok;
  }
  // The other readers take the whole file from memory (stb_image counts its length in an int).
  std::fclose(f);
  const bool webp = IsWebp(magic, got);
  std::string bytes;
  if (!ReadWholeFile(path, webp ? kMaxWebpFile : static_cast<size_t>(INT32_MAX), bytes)) {
    error = webp ? "a WebP picture that cannot be read" : "the file cannot be read";
    return false;
  }
  if (webp) return LoadWebp(bytes, out, error);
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
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    error = "the picture is too large";
    return false;
  }
  uint8_t* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    error = "the picture cannot be decoded (" + StbReason() + ")";
    return false;
  }
  out = RgbaImage();
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

RgbaImage FitPuzzlePicture(const RgbaImage& image) {
  // The crop: the widest centred area of the picture's aspect 752:564 (4:3).
  int cw = image.width, ch = image.height;
  if (static_cast<int64_t>(image.width) * kPuzzleHeight > static_cast<int64_t>(image.height) * kPuzzleWidth)
    cw = std::max<int>(1, static_cast<int>(static_cast<int64_t>(image.height) * kPuzzleWidth / kPuzzleHeight));
  else
    ch = std::max<int>(1, static_cast<int>(static_cast<int64_t>(image.width) * kPuzzleHeight / kPuzzleWidth));
  int cx = (image.width - cw) / 2, cy = (image.height - ch) / 2;
  RgbaImage out(kPuzzleWidth, kPuzzleHeight);
  stbir_resize_uint8_srgb(image.At(cx, cy), cw, ch, image.width * 4, out.rgba.data(), kPuzzleWidth, kPuzzleHeight,
                          kPuzzleWidth * 4, 4, 3, 0);
  // Flatten onto a warm light grey.
  const int ground[3] = {236, 232, 224};
  for (size_t i = 0; i < out.rgba.size(); i += 4) {
    int a = out.rgba[i + 3];
    for (int c = 0; c < 3; ++c) out.rgba[i + c] = static_cast<uint8_t>((out.rgba[i + c] * a + ground[c] * (255 - a) + 127) / 255);
    out.rgba[i + 3] = 255;
  }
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

bool AddPhotoEntry(PackWriter& pack, const std::string& path, std::set<std::string>& taken, std::string& name,
                   std::string& error, picture_previews::PreviewTableWriter* previews) {
  RgbaImage image;
  if (!LoadImageFile(path, image, error, true)) return false;
  IndexedImage picture = QuantizePuzzlePicture(FitPuzzlePicture(image), PieceOutlineColour());
  if (picture.pixels.empty()) {
    error = "the colours could not be reduced";
    return false;
  }
  std::string entry = EntryNameForFile(path, taken);
  const std::vector<uint8_t> bytes = PuzzlePictureEntry(picture);
  if (!pack.AddEntry(entry, MakeTag("fons"), bytes)) {
    error = pack.Error();
    return false;
  }
  if (previews) previews->Add(pack, entry, bytes);  // without it the list decodes the picture
  taken.insert(entry);
  name = entry;
  return true;
}

}  // namespace imaging
