// The notice: a parchment slip with a walnut edge, centred above the table's bottom frame.
#include "gfx/notice.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
constexpr int kBottom = 586;  // just above the bottom frame
constexpr int kPadX = 16, kPadY = 7;
constexpr int kMaxWidth = kScreenWidth - 40;
}  // namespace

void Notice::Show(std::string_view text, int frames) {
  size_t n = std::min(text.size(), sizeof text_ - 1);
  std::memcpy(text_, text.data(), n);
  text_[n] = '\0';
  framesLeft_ = n > 0 ? std::max(frames, 1) : 0;
}

void Notice::Clear() {
  text_[0] = '\0';
  framesLeft_ = 0;
}

bool Notice::Fits(std::string_view text, FontCache& fonts) const {
  return text.size() < sizeof text_ && fonts.Measure(text, nullptr).width + 2 * kPadX <= kMaxWidth;
}

const char* Notice::Current() const { return framesLeft_ > 0 ? text_ : nullptr; }

const uint16_t* Notice::Over(const uint16_t* source, const PixelLayout& layout, FontCache& fonts, bool counts) {
  if (framesLeft_ <= 0 || !source) return source;
  if (counts) --framesLeft_;  // this frame shows it; Current goes null once the last one is drawn
  if (!copy_) copy_.reset(new uint16_t[kScreenWidth * kScreenHeight]);
  uint16_t* frame = copy_.get();
  std::memcpy(frame, source, sizeof(uint16_t) * kScreenWidth * kScreenHeight);
  TextExtent size = fonts.Measure(text_, nullptr);
  int w = std::min(size.width + 2 * kPadX, kMaxWidth);
  int h = size.height + 2 * kPadY;
  int x1 = (kScreenWidth - w) / 2, y1 = kBottom - h;
  int x2 = x1 + w - 1, y2 = kBottom - 1;

  const DrawTarget copy{frame, nullptr, false};
  FillRect(copy, x1, y1, x2, y2, MakeColour(layout, 0x4A, 0x2C, 0x16));          // walnut edge
  FillRect(copy, x1 + 2, y1 + 2, x2 - 2, y2 - 2, MakeColour(layout, 0xF4, 0xE8, 0xC8));  // parchment
  FrameRect(copy, x1 + 3, y1 + 3, x2 - 3, y2 - 3, MakeColour(layout, 0xC8, 0x9A, 0x3C));  // gold line

  TextSurface out;
  out.pixels = frame;
  out.masks = layout.Masks();
  int textX = x1 + std::max(kPadX, (w - size.width) / 2);
  fonts.Rasterize(out, textX, y1 + kPadY, text_, nullptr, 0x00183050, false, 0);  // dark brown, 0x00BBGGRR
  return frame;
}

