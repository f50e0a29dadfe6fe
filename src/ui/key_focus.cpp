// The keyboard focus of a menu screen; see key_focus.h.
#include "ui/key_focus.h"

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "res/animation.h"
#include "res/table_layer.h"
#include "ui/button_bar.h"

namespace ui {
// The far edges are inclusive: an image at 100 that is 10 wide gives left 100 and right 109. On
// false the box is left as it was.
bool ImageBox(Animation* const* image, FocusBox& box) {
  const Animation* a = image ? *image : nullptr;
  const Placement* p = a ? a->GetPlacement() : nullptr;
  if (!p || p->width <= 0 || p->height <= 0) return false;
  box.left = p->x + p->offsetX;
  box.top = p->y + p->offsetY;
  box.right = box.left + p->width - 1;
  box.bottom = box.top + p->height - 1;
  return true;
}

// Captures the image's slot, not the image, so the box follows whatever is loaded there at the
// time. The action and the enabling are copied, so the stop does not need the Button afterwards.
FocusStop ButtonStop(const Button& b) {
  Animation* const* image = b.image;
  return FocusStop{[image](FocusBox& box) { return ImageBox(image, box); }, b.action, b.enabled, nullptr, image};
}

void KeyFocus::SetStops(std::vector<FocusStop> stops, int initial) {
  stops_ = std::move(stops);
  // An index outside the list, or an empty list, falls back to 0.
  initial_ = initial >= 0 && initial < static_cast<int>(stops_.size()) ? initial : 0;
  current_ = initial_;
}

bool KeyFocus::Enabled(int i) const {
  const FocusStop& s = stops_[static_cast<size_t>(i)];
  FocusBox box;
  // The box is thrown away; only whether the control has a place counts here.
  return (!s.enabled || s.enabled()) && (!s.where || s.where(box));
}

// Leaves current_ alone when it passes over a disabled stop, so the focus returns there once that
// stop is enabled again.
int KeyFocus::Current() const {
  const int n = static_cast<int>(stops_.size());
  for (int k = 0; k < n; ++k) {
    const int i = (current_ + k) % n;
    if (Enabled(i)) return i;
  }
  return -1;
}

void KeyFocus::Step(int direction) {
  const int n = static_cast<int>(stops_.size());
  const int from = Current();
  if (from < 0) return;
  // Counting up to n comes back to the starting stop, so a lone enabled stop keeps the focus.
  for (int k = 1; k <= n; ++k) {
    // The second modulo handles negative remainders: with three stops, one step back from 0 gives
    // -1, then 2.
    const int i = ((from + direction * k) % n + n) % n;
    if (Enabled(i)) {
      current_ = i;
      return;
    }
  }
}

bool KeyFocus::KeyDown(Key k, bool shift) {
  if (k == Key::Tab) {
    // The first Tab only shows where the focus is.
    if (nav_.shown)
      Step(shift ? -1 : 1);
    else
      nav_.shown = true;
    return true;
  }
  if (!nav_.shown) return false;
  // Asked before the arrows below, so that a list can use Up and Down for its own rows.
  if (const int i = Current(); i >= 0 && stops_[static_cast<size_t>(i)].key && stops_[static_cast<size_t>(i)].key(k))
    return true;
  if (k == Key::Left || k == Key::Up) {
    Step(-1);
    return true;
  }
  if (k == Key::Right || k == Key::Down) {
    Step(1);
    return true;
  }
  return false;
}

bool KeyFocus::KeyUp(Key k) {
  if (!nav_.shown || (k != Key::Return && k != Key::Space)) return false;
  const int i = Current();
  if (i < 0) return false;
  // A copy: the action may leave the screen, or change its stops.
  const std::function<void()> act = stops_[static_cast<size_t>(i)].act;
  if (act) act();
  // The key counts as used even when the stop has no action.
  return true;
}

// Overwrites the frames set by the pointer highlight, so it has to run before the buttons are
// drawn.
void KeyFocus::Light() const {
  if (!nav_.shown) return;
  const int focused = Current();
  for (int i = 0; i < static_cast<int>(stops_.size()); ++i)
    if (Animation* a = stops_[static_cast<size_t>(i)].lit ? *stops_[static_cast<size_t>(i)].lit : nullptr)
      a->SetFrame(i == focused ? 1 : 0);
}

void KeyFocus::Draw(Display& display) const {
  if (!nav_.shown) return;
  const int i = Current();
  FocusBox box;
  if (i >= 0 && stops_[static_cast<size_t>(i)].where && stops_[static_cast<size_t>(i)].where(box))
    DrawFocusRing(display, box);
}

void KeyFocus::AddKey(LayerKey& key) const {
  if (!nav_.shown) return;  // a frame without the ring keeps the key it always had
  key.Add(0x6B6579u);
  // Shifted by one so that no enabled stop (-1) becomes 0 and the first stop 1.
  key.Add(static_cast<uint64_t>(Current() + 1));
}

void DrawFocusRing(Display& display, const FocusBox& box) {
  // Gold inside, the selection bar's red-brown outside: it reads on the felt and on the paper.
  const uint16_t gold = MakeColour(display.Layout(), 255, 208, 72);
  const uint16_t rim = MakeColour(display.Layout(), 96, 12, 8);
  FrameRect(display.Target(), box.left - 2, box.top - 2, box.right + 2, box.bottom + 2, gold);
  FrameRect(display.Target(), box.left - 3, box.top - 3, box.right + 3, box.bottom + 3, gold);
  FrameRect(display.Target(), box.left - 4, box.top - 4, box.right + 4, box.bottom + 4, rim);
}
}  // namespace ui
