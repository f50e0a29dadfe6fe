// The large table's frame; see felt_frame.h.
#include "app/felt_frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "app/puzzle_app.h"
#include "canvas/canvas.h"
#include "gfx/display.h"
#include "res/animation.h"
#include "res/glass_picture.h"

namespace {
constexpr int kTextX = 50, kTextY = 6;          // the progress, as on the classic bar
constexpr uint32_t kCream = 0x00C8EBFA;         // red 250, green 235, blue 200
constexpr int kKeepLeft = 480, kKeepRight = 120;  // of the top bar: knob and text, badge
constexpr int kRepeatX = 480, kRepeatW = 200;   // the plain part repeated between them
constexpr int kKeepTop = 300, kKeepBottom = 100, kRepeatY = 300, kRepeatH = 200;  // the side bars alike

// Scales one masked channel to 0..255 by its own highest value, so 5-bit and 6-bit fields both
// reach full 255. With mask 0xF800 the shift is 11 and top is 31, so a field of 16 gives 16 * 255
// / 31 = 131. An empty mask returns early because top would be 0 and the division undefined.
uint32_t Channel(uint16_t pixel, uint16_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t top = mask >> shift;
  return ((pixel & mask) >> shift) * 255u / top;
}
}  // namespace

// Returns true only when something was rebuilt. A new size alone recomputes the two maps, while
// the art is redrawn only for a new look or when there is none yet. Without a back buffer nothing
// is stored, so the next call tries again.
bool FeltFrame::Update(PuzzleApp& app, const Look& look, int w, int h) {
  if (w == width_ && h == height_ && look == look_ && !source_.empty()) return false;
  Display& d = app.TableDisplay();
  uint16_t* back = d.BackPixels();
  if (!back) return false;
  const size_t count = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  if (!(look == look_) || source_.empty()) {
    // Drawn where the classic table draws it, then the back buffer is given back as it was.
    std::vector<uint16_t> kept(back, back + count);
    ResourceSet& res = app.res();
    for (Picture* p : {static_cast<Picture*>(res.tf), static_cast<Picture*>(res.lf), static_cast<Picture*>(res.rf),
                       static_cast<Picture*>(res.bf)})
      if (p) p->Draw(d.Target());
    if (look.badge) look.badge->Draw(d.Target());
    if (Animation* knob = res.knopka) {
      // The animation belongs to the app's resources, so its frame is put back after the knob is
      // drawn with the look's own.
      const int was = knob->CurrentFrame();
      knob->SetFrame(look.knobFrame);
      knob->Draw(d.Target());
      knob->SetFrame(was);
    }
    d.SetTextBackMode(1);
    if (look.hover && res.knopka) {
      if (const Placement* at = res.knopka->GetPlacement())
        d.DrawShadowText(at->x, at->y - at->height / 2, "Menu", 0xFFFF, 0);
    } else if (!look.progress.empty()) {
      d.DrawShadowText(kTextX, kTextY, look.progress.c_str(), kCream, 0);
    }
    for (const Button& b : Buttons()) d.DrawShadowText(b.box.x + 4, kTextY, b.text, kCream, 0);
    const PixelLayout& l = d.Layout();
    source_.resize(count);
    // Widens the 16-bit pixels to opaque 0xAARRGGBB, the form DrawOver copies straight into canvas
    // rows. This must come before the back buffer is restored.
    for (size_t i = 0; i < count; ++i) {
      const uint16_t p = back[i];
      source_[i] = 0xFF000000u | Channel(p, l.redMask) << 16 | Channel(p, l.greenMask) << 8 | Channel(p, l.blueMask);
    }
    std::memcpy(back, kept.data(), count * sizeof(uint16_t));
  }
  look_ = look;
  width_ = w;
  height_ = h;
  // For each window column, the source column to copy. The right edge is tested first, so it wins
  // where a narrow window makes the kept parts overlap. At w = 1000, columns 480 to 879 cycle
  // through source columns 480 to 679: x = 700 gives 480 + 220 % 200 = 500.
  mapX_.resize(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    int sx;
    if (x >= w - kKeepRight)
      sx = x - w + kScreenWidth;
    else if (x < kKeepLeft)
      sx = x;
    else
      sx = kRepeatX + (x - kKeepLeft) % kRepeatW;
    mapX_[static_cast<size_t>(x)] = std::clamp(sx, 0, kScreenWidth - 1);
  }
  // The same for rows: at h = 1000, y = 650 gives 300 + 350 % 200 = 450.
  mapY_.resize(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    int sy;
    if (y >= h - kKeepBottom)
      sy = y - h + kScreenHeight;
    else if (y < kKeepTop)
      sy = y;
    else
      sy = kRepeatY + (y - kKeepTop) % kRepeatH;
    mapY_[static_cast<size_t>(y)] = std::clamp(sy, 0, kScreenHeight - 1);
  }
  return true;
}

// The side strips fill only the height between top and bottom, and shrink to nothing in a window
// too low for both.
std::vector<WindowBox> FeltFrame::Strips() const {
  const int w = width_, h = height_;
  const int side = std::max(h - kTop - kBottom, 0);
  return {{0, 0, w, std::min(kTop, h)},
          {0, kTop, std::min(kLeft, w), side},
          {std::max(w - kRight, 0), kTop, std::min(kRight, w), side},
          {0, std::max(h - kBottom, 0), w, std::min(kBottom, h)}};
}

// The maps are indexed by window coordinates, so a canvas of another size than the last Update's
// is left untouched. Clipping each box to the strips keeps the lookups in range and the middle of
// the window undrawn.
void FeltFrame::DrawOver(Canvas& canvas, const std::vector<WindowBox>& boxes) const {
  if (source_.empty() || canvas.Width() != width_ || canvas.Height() != height_) return;
  const std::vector<WindowBox> strips = Strips();
  for (const WindowBox& b : boxes) {
    for (const WindowBox& s : strips) {
      const WindowBox r = Intersect(b, s);
      for (int y = r.y; y < r.Bottom(); ++y) {
        uint32_t* row = canvas.Row(y);
        const uint32_t* src = source_.data() + static_cast<size_t>(mapY_[static_cast<size_t>(y)]) * kScreenWidth;
        for (int x = r.x; x < r.Right(); ++x) row[x] = src[mapX_[static_cast<size_t>(x)]];
      }
    }
  }
}

const std::vector<FeltFrame::Button>& FeltFrame::Buttons() {
  // Within the top bar's left part, which is drawn 1:1 from the classic art, clear of the longest
  // progress ("100%   1000 / 1000") and of the title.
  static const std::vector<Button> buttons = {{"Edges", Key::E, {186, 2, 52, 22}},
                                              {"Tray", Key::T, {242, 2, 42, 22}},
                                              {"Picture", Key::P, {288, 2, 60, 22}}};
  return buttons;
}

// Tests the same boxes that Update labels. Right and bottom edges are exclusive: at wy = 10, wx =
// 283 is still Tray, while 284 to 287 fall in the gap and give Key::None.
Key FeltFrame::ButtonAt(int wx, int wy) const {
  if (width_ < kKeepLeft + kKeepRight) return Key::None;  // a window too narrow shows them cut
  for (const Button& b : Buttons())
    if (wx >= b.box.x && wy >= b.box.y && wx < b.box.Right() && wy < b.box.Bottom()) return b.key;
  return Key::None;
}

bool FeltFrame::KnobHit(PuzzleApp& app, int wx, int wy) const {
  Animation* knob = app.res().knopka;
  // The knob's corner of the window is drawn 1:1 from the classic art.
  return knob && wx < kKeepLeft && wx < width_ - kKeepRight && knob->HitTest(wx, wy) != nullptr;
}
