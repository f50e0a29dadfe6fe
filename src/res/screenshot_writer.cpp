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

  // Absolute, so that the notice tells the player where to look whatever folder the game ran from.
  const std::string folder = AbsolutePath(folder_ + "Screenshots");
  MakeDirectory(folder);
  std::string path;
  int fd = -1;
  for (int n = 0; n < 100 && fd < 0; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d.tga", prefix, n);
    path = folder + "/" + name;
    fd = CreateNewFile(path);
  }
  if (fd < 0) {
    failure = errno == EEXIST ? "all 100 names are taken" : WriteFailureText(errno);
    return "";
  }
  const bool ok = WriteAll(fd, header, sizeof header) && WriteAll(fd, body.get(), bodySize);
  const int writeError = errno;
  const bool closed = CloseFile(fd);
  if (!ok || !closed) {
    failure = WriteFailureText(ok ? errno : writeError);
    DeleteFile(path);
    return "";
  }
  return path;
}
