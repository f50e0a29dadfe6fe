// The buttons of a screen, each declared once: its image, when it is enabled and what it does.
// One bar draws them, lights the one under the pointer and finds the ones a click acts on.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "res/table_layer.h"

class Animation;
class Display;

namespace ui {
struct Button {
  enum class On { Release, Press };
  // The image's place in the resource set, which makes and unmakes the images.
  Animation* const* image = nullptr;
  // What it does; run for a click at the pointer on an opaque pixel of the image while enabled.
  std::function<void()> action;
  // Null: always enabled. A disabled button never lights up and does nothing.
  std::function<bool()> enabled = nullptr;
  // A press acts on the button going down (scroll arrows, toggles); the rest on its release.
  On on = On::Release;
  // Drawn faded while disabled, so that it looks asleep.
  bool dimWhenDisabled = false;
};

class ButtonBar {
 public:
  // First: the first button under the pointer acts alone. Each: every one under it acts in turn,
  // so that the screen opened last stays.
  enum class Acts { First, Each };

  ButtonBar(std::initializer_list<Button> buttons, Acts acts = Acts::First);

  // Every button in table order.
  void Draw(Display& display) const;
  // Frame 1 on each enabled button under the pointer, frame 0 on the rest.
  void Highlight(int x, int y) const;
  // The buttons acting on `on` under the pointer act; true when one did.
  bool Click(Button::On on, int x, int y) const;
  // Every button at frame 0.
  void Reset() const;
  // What the bar's drawing depends on.
  void AddKey(LayerKey& key) const;
  // The button with this image, or null.
  const Button* Find(Animation* const* image) const;

 private:
  bool Enabled(const Button& b) const { return !b.enabled || b.enabled(); }
  bool Under(const Button& b, int x, int y) const;

  std::vector<Button> buttons_;
  Acts acts_;
};
}  // namespace ui
