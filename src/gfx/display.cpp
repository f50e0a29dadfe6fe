// The display and its two text routines; see display.h.
#include "gfx/display.h"

#include <cstring>
#include <string_view>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/text.h"

// Keeps one 16-bit back buffer, draws text into it and hands it to the backend's presenter on each
// flip. Init must come first: until it gives the buffer, Flip and the text routines return without
// effect. The text routines pass the box that Rasterize returns to the damage log; Flip asks the
// log for the boxes since its last present, then marks the log's new end. Release stops the flips
// but leaves the buffer, so text can still be drawn into it.
Display::Display() = default;

Display::~Display() { Release(); }

int Display::Init(Backend& backend) {
  PixelMasks masks;
  if (!backend.OpenPresenter(masks)) return 0;
  presenter = &backend;
  active = true;
  width = kScreenWidth;
  height = kScreenHeight;
  layout = PixelLayout::FromMasks(masks.red, masks.green, masks.blue);
  // A later Init reuses the buffer, so pointers handed out by BackPixels stay valid.
  if (!frame) {
    frame = std::make_unique<uint16_t[]>(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  }
  backPixels = frame.get();
  presented = 0;  // a new presenter looks at its first frame whole
  font[0] = 16;
  font[1] = 8;
  textColour = 0;
  return 1;
}

void Display::Release() {
  // Keeps the destructor from closing the presenter again after an explicit Release.
  if (!active) return;
  presenter->ClosePresenter();
  active = false;
}

int Display::Flip(bool betweenTicks) {
  if (!active || !backPixels) return 1;
  const uint16_t* shown = notice.Over(backPixels, layout, fonts, !betweenTicks);
  // The notice is drawn over a copy: while it shows, and on the frame after, the changes are
  // not the log's.
  FrameChanges changes;
  const bool known = shown == backPixels && !noticeShown && damage.Since(presented, changes);
  presenter->Present(shown, known ? &changes : nullptr);
  noticeShown = shown != backPixels;
  // Now also closes the open boxes, so drawing for the next frame is not merged into boxes already
  // reported.
  presented = damage.Now();
  return 1;
}

void Display::SetFontParameter(int index, int value) {
  if (index >= 0 && index < kFontParameters) font[index] = value;
}

namespace {
TextSurface SurfaceOf(uint16_t* pixels, const PixelLayout& layout) {
  TextSurface s;
  s.pixels = pixels;
  s.masks = layout.Masks();
  return s;
}
}  // namespace

void Display::DrawText(int x, int y, const char* text) {
  if (!backPixels || !text) return;
  FontRequest request;
  request.face = fontFace;
  request.height = font[0];
  request.width = font[1];
  request.weight = font[4];
  request.italic = font[5] != 0;
  request.underline = font[6] != 0;
  request.strikeOut = font[7] != 0;
  const TextSurface surface = SurfaceOf(backPixels, layout);
  std::string_view rest(text);
  int pen = 0;
  for (;;) {
    const size_t tab = rest.find('\t');
    const std::string_view part = rest.substr(0, tab);
    if (!part.empty())
      NoteDrawn(Target(), fonts.Rasterize(surface, x + pen, y, part, &request, textColour, textBackMode == 2, textBackColour));
    if (tab == std::string_view::npos) break;
    // A tab right at a stop moves a whole stop on: text ending at 79 continues at 80, text ending
    // at 80 at 160.
    pen = NextTabStop(part.empty() ? pen : pen + fonts.Measure(part, &request).width);
    rest.remove_prefix(tab + 1);
  }
}

void Display::DrawShadowText(int x, int y, const char* text, uint32_t colour, uint32_t backColour) {
  if (!backPixels || !text) return;
  bool opaque = textBackMode == 2;
  TextSurface surface = SurfaceOf(backPixels, layout);
  if (colour != 0) NoteDrawn(Target(), fonts.Rasterize(surface, x + 1, y + 1, text, nullptr, 0, opaque, backColour));
  NoteDrawn(Target(), fonts.Rasterize(surface, x, y, text, nullptr, colour, opaque, backColour));
}

