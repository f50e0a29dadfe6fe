// The display: an 800 x 600 back buffer of 16-bit pixels that every screen draws into directly and
// that the platform's presenter shows on each flip, plus the settings of the two text routines.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "platform/text.h"

class Display {
 public:
  static constexpr int kFontParameters = 13;

  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Opens the presenter of `backend`, which flips present to until Release, and learns the pixel
  // layout. 1 on success, 0 when there is no display.
  int Init(Backend& backend);
  // Gives up the presenter (focus lost). BackPixels keeps its value: it tells that Init ran once.
  void Release();
  // Presents the back buffer, telling the presenter what was drawn since the frame before when
  // that is known. Returns 1. A frame between ticks (`betweenTicks`, a drag following the pointer)
  // counts no frame off the notice.
  int Flip(bool betweenTicks = false);
  uint16_t* BackPixels() const { return backPixels; }
  bool IsActive() const { return active; }
  // The presenter's pixel layout (5-6-5 until Init learns it); everything that makes or converts
  // colours for this display reads it here.
  const PixelLayout& Layout() const { return layout; }
  void SetLayout(const PixelLayout& l) { layout = l; }
  // What has been drawn into the back buffer, and the notice drawn over the presented frame.
  DamageLog& Damage() { return damage; }
  Notice& Notices() { return notice; }
  const Notice& Notices() const { return notice; }
  // The fonts every text routine of this display draws with.
  FontCache& Fonts() { return fonts; }
  // Blits take the plain loops even where vector units are there (tests and benchmarks compare).
  void UsePlainBlits(bool plain) { plainBlits = plain; }
  bool PlainBlits() const { return plainBlits; }
  // The back buffer as the routines of blit.h draw into it (no pixels before Init).
  DrawTarget Target() { return DrawTarget{backPixels, &damage, plainBlits}; }

  void SetTextColour(uint32_t colour) { textColour = colour; }
  void SetTextBackColour(uint32_t colour) { textBackColour = colour; }
  void SetTextBackMode(int mode) { textBackMode = mode; }
  // index 0 = height, 1 = width, ... (see the field order below); other indices are ignored.
  void SetFontParameter(int index, int value);

  // Draws with the font built from the settings above. A tab moves on to the next tab stop, every
  // kTabStop pixels from x, so that columns line up in a proportional font.
  static constexpr int kTabStop = 80;
  void DrawText(int x, int y, const char* text);
  // Draws with the default interface font; any colour but 0 gets a black shadow at (x+1, y+1).
  void DrawShadowText(int x, int y, const char* text, uint32_t colour, uint32_t backColour);

  uint32_t textColour = 0xFFFFFF;
  uint32_t textBackColour = 0;
  int textBackMode = 1;  // 1 transparent, 2 opaque
  // height, width, escapement, orientation, weight, italic, underline, strike-out, character set,
  // output precision, clip precision, quality, pitch and family
  int32_t font[kFontParameters] = {8, 8, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0};
  char fontFace[32] = "Times New Roman Cyr";
  int width = kScreenWidth;
  int height = kScreenHeight;

 private:
  Backend* presenter = nullptr;  // the backend of the open presenter (none before Init)
  std::unique_ptr<uint16_t[]> frame;
  uint16_t* backPixels = nullptr;
  bool active = false;
  PixelLayout layout;
  DamageLog damage;
  FontCache fonts;
  Notice notice;
  bool plainBlits = false;
  DamageLog::Mark presented = 0;  // the log's end at the last present (0: none since Init)
  bool noticeShown = false;       // the last frame presented had the notice drawn over it
};

// Where text goes on after a tab when the text before it ends `pen` pixels from the line's start.
inline int NextTabStop(int pen) { return (pen / Display::kTabStop + 1) * Display::kTabStop; }

