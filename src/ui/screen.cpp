// Routing an input to the screen operation of its kind.
#include "ui/screen.h"

namespace ui {
void ScreenHandler::Handle(const ScreenInput& in) {
  switch (in.message) {
    case msg::Timer:
      OnTick(in.x, in.y);
      break;
    case msg::MouseMove:
      OnPointerMove(in.x, in.y);
      break;
    case msg::LeftDown:
      OnLeftDown(in.x, in.y);
      break;
    case msg::LeftUp:
      OnLeftUp(in.x, in.y);
      break;
    case msg::RightUp:
      OnRightUp(in.x, in.y);
      break;
    case msg::KeyUp:
      OnKeyUp(in.wParam);
      break;
    case msg::MouseWheel:
      OnWheel(WheelNotches(in.wParam), in.x, in.y);
      break;
    default:
      break;
  }
}
}  // namespace ui
