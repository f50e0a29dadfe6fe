// Screenshots: the first free number wins; the file is made with create-new, so a name that
// appears meanwhile is never overwritten. A file that could not be written in full is removed
// again, so every screenshot on disk is a whole picture.
#include "res/screenshot_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <zlib.h>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "platform/files.h"

namespace {

bool PlainPrefix(const char* prefix) {
  if (std::strlen(prefix) > 15) return false;
  if (std::strchr(prefix, '/') || std::strchr(prefix, '\\')) return false;
  return std::strstr(prefix, "..") == nullptr;
}

// The top bits of one channel of a display pixel.
uint8_t Channel(uint16_t p, uint16_t mask, uint16_t shift) {
  return static_cast<uint8_t>(static_cast<uint16_t>((p & mask) << shift) >> 8);
}

}  // namespace

ScreenshotWriter::ScreenshotWriter(std::string dataFolder, const PixelLayout& layout) : folder_(std::move(dataFolder)), layout_(layout) {
  std::memset(header, 0, sizeof header);
  header[2] = 2;
  header[12] = kWidth & 0xFF;
  header[13] = kWidth >> 8;
  header[14] = kHeight & 0xFF;
  header[15] = kHeight >> 8;
  header[16] = 24;
  header[17] = 0x20;
}

std::string ScreenshotWriter::Save(const uint16_t* frame, const char* prefix) {
  if (!prefix) prefix = "";
  failure = "nothing to save";
  const uint16_t* surface = frame;
  if (!surface || !PlainPrefix(prefix)) return "";

  // The picture first: nothing is created when it cannot be made.
  const size_t bodySize = static_cast<size_t>(kWidth) * kHeight * 3;
  std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[bodySize]);
  if (!body) return "";
  uint8_t* o = body.get();
  const PixelLayout& l = layout_;
  for (int i = 0; i < kWidth * kHeight; ++i, o += 3) {
    const uint16_t p = surface[i];
    o[0] = Channel(p, l.blueMask, l.blueShift);
    o[1] = Channel(p, l.greenMask, l.greenShift);
    o[2] = Channel(p, l.redMask, l.redShift);
  }

  const uint8_t* parts[] = {header, body.get()};
  const size_t sizes[] = {sizeof header, bodySize};
  return WriteNew(prefix, "tga", parts, sizes, 2);
}

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}
}  // namespace

std::string ScreenshotWriter::SaveWindow(const uint32_t* pixels, int w, int h, const char* prefix) {
  if (!prefix) prefix = "";
  failure = "nothing to save";
  // A side beyond any window, and an image whose size fits the format's 32-bit fields.
  if (!pixels || w < 1 || h < 1 || w > 16384 || h > 16384 || !PlainPrefix(prefix)) return "";
  const size_t stride = static_cast<size_t>(w) * 3 + 1;
  std::vector<uint8_t> raw;
  raw.reserve(stride * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> idat(packed);
  if (compress2(idat.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return "";
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(w));
  Put32(ihdr, static_cast<uint32_t>(h));
  for (uint8_t b : {8, 2, 0, 0, 0}) ihdr.push_back(b);  // 8 bits, RGB, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", ihdr.data(), ihdr.size());
  Chunk(png, "IDAT", idat.data(), packed);
  Chunk(png, "IEND", nullptr, 0);
  const uint8_t* parts[] = {png.data()};
  const size_t sizes[] = {png.size()};
  return WriteNew(prefix, "png", parts, sizes, 1);
}

std::string ScreenshotWriter::WriteNew(const char* prefix, const char* ext, const uint8_t* const* parts,
                                       const size_t* sizes, int count) {
  // Absolute, so that the notice tells the player where to look whatever folder the game ran from.
  const std::string folder = AbsolutePath(folder_ + "Screenshots");
  MakeDirectory(folder);
  std::string path;
  int fd = -1;
  for (int n = 0; n < 100 && fd < 0; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.%s", prefix, n, ext);
    path = folder + "/" + name;
    fd = CreateNewFile(path);
  }
  if (fd < 0) {
    failure = errno == EEXIST ? "all 100 names are taken" : WriteFailureText(errno);
    return "";
  }
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) ok = WriteAll(fd, parts[i], sizes[i]);
  const int writeError = errno;
  const bool closed = CloseFile(fd);
  if (!ok || !closed) {
    failure = WriteFailureText(ok ? errno : writeError);
    DeleteFile(path);
    return "";
  }
  return path;
}
