/*
 * Each pass walks the button table in order and reads the image through its slot afresh, so a
 * button whose image is null or not loaded is neither drawn, lit nor clicked. Highlight only sets
 * frames, which a later Draw shows, while Click runs the actions itself.
 */
#include "ui/button_bar.h"

#include "gfx/display.h"
#include "res/animation.h"
#include "ui/dimmed.h"

namespace ui {
ButtonBar::ButtonBar(std::initializer_list<Button> buttons, Acts acts) : buttons_(buttons), acts_(acts) {}

bool ButtonBar::Under(const Button& b, int x, int y) const {
  Animation* a = b.image ? *b.image : nullptr;
  return a && a->HitTest(x, y) != nullptr;
}

void ButtonBar::Draw(Display& display) const {
  for (const Button& b : buttons_) {
    Animation* a = b.image ? *b.image : nullptr;
    if (!a) continue;
    if (b.dimWhenDisabled && !Enabled(b))
      DrawDimmed(display, a);
    else
      a->Draw(display.Target());
  }
}

void ButtonBar::Highlight(int x, int y) const {
  for (const Button& b : buttons_)
    if (Animation* a = b.image ? *b.image : nullptr) a->SetFrame(Under(b, x, y) && Enabled(b) ? 1 : 0);
}

bool ButtonBar::Click(Button::On on, int x, int y) const {
  bool acted = false;
  for (const Button& b : buttons_) {
    // Tested when the button's turn comes, so under Each an earlier action can still disable a
    // later button.
    if (b.on != on || !Under(b, x, y) || !Enabled(b)) continue;
    if (b.action) b.action();
    acted = true;
    if (acts_ == Acts::First) break;
  }
  return acted;
}

void ButtonBar::Reset() const {
  for (const Button& b : buttons_)
    if (Animation* a = b.image ? *b.image : nullptr) a->SetFrame(0);
}

// Compares slot addresses, not loaded images, so a button is found even before its image is
// loaded.
const Button* ButtonBar::Find(Animation* const* image) const {
  for (const Button& b : buttons_)
    if (b.image == image) return &b;
  return nullptr;
}

void ButtonBar::AddKey(LayerKey& key) const {
  for (const Button& b : buttons_) key.Add(static_cast<const Picture*>(b.image ? *b.image : nullptr));
}
}  // namespace ui
