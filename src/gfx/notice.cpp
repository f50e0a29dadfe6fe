// The notice: a parchment slip with a walnut edge, centred above the table's bottom frame.
#include "gfx/notice.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
char text_[96] = "";
int framesLeft = 0;

constexpr int kBottom = 586;  // just above the bottom frame
constexpr int kPadX = 16, kPadY = 7;
constexpr int kMaxWidth = kScreenWidth - 40;
}  // namespace

void ShowNotice(std::string_view text, int frames) {
  size_t n = std::min(text.size(), sizeof text_ - 1);
  std::memcpy(text_, text.data(), n);
  text_[n] = '\0';
  framesLeft = n > 0 ? std::max(frames, 1) : 0;
}

void ClearNotice() {
  text_[0] = '\0';
  framesLeft = 0;
}

bool NoticeFits(std::string_view text) {
  return text.size() < sizeof text_ && MeasureText(text, nullptr).width + 2 * kPadX <= kMaxWidth;
}

const char* CurrentNotice() { return framesLeft > 0 ? text_ : nullptr; }

const uint16_t* WithNotice(const uint16_t* source) {
  if (framesLeft <= 0 || !source) return source;
  --framesLeft;  // this frame shows it; CurrentNotice goes null once the last one is drawn
  static std::unique_ptr<uint16_t[]> copy(new uint16_t[kScreenWidth * kScreenHeight]);
  uint16_t* frame = copy.get();
  std::memcpy(frame, source, sizeof(uint16_t) * kScreenWidth * kScreenHeight);
  TextExtent size = MeasureText(text_, nullptr);
  int w = std::min(size.width + 2 * kPadX, kMaxWidth);
  int h = size.height + 2 * kPadY;
  int x1 = (kScreenWidth - w) / 2, y1 = kBottom - h;
  int x2 = x1 + w - 1, y2 = kBottom - 1;

  uint16_t* surface = DrawSurface();
  SetDrawSurface(frame);
  FillRect(x1, y1, x2, y2, MakeColour(0x4A, 0x2C, 0x16));          // walnut edge
  FillRect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, MakeColour(0xF4, 0xE8, 0xC8));  // parchment
  FrameRect(x1 + 3, y1 + 3, x2 - 3, y2 - 3, MakeColour(0xC8, 0x9A, 0x3C));  // gold line
  SetDrawSurface(surface);

  TextSurface out;
  out.pixels = frame;
  out.masks = PixelMasks{redMask, greenMask, blueMask};
  int textX = x1 + std::max(kPadX, (w - size.width) / 2);
  RasterizeText(out, textX, y1 + kPadY, text_, nullptr, 0x00183050, false, 0);  // dark brown, 0x00BBGGRR
  return frame;
}
