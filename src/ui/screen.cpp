// Routing an input to the screen operation of its kind.
#include "ui/screen.h"

namespace ui {
// Turns an event into at most one call of a protected virtual operation, so a screen overrides
// just those it answers; event types not listed are ignored.
void ScreenHandler::Handle(const ScreenInput& in) {
  const Event& e = in.event;
  switch (e.type) {
    case EventType::Tick:
      OnTick(in.x, in.y);
      break;
    case EventType::PointerMove:
      OnPointerMove(in.x, in.y);
      break;
    case EventType::ButtonDown:
      if (e.button == MouseButton::Left) OnLeftDown(in.x, in.y);
      break;
    case EventType::ButtonUp:
      // A release of any other button goes to OnRightUp, though its press reached no operation
      // above.
      if (e.button == MouseButton::Left)
        OnLeftUp(in.x, in.y);
      else
        OnRightUp(in.x, in.y);
      break;
    case EventType::KeyDown:
      OnKeyDown(e.key, e.shift);
      break;
    case EventType::KeyUp:
      OnKeyUp(e.key);
      break;
    case EventType::Wheel:
      OnWheel(e.notches, in.x, in.y);
      break;
    default:
      break;
  }
}
}  // namespace ui
