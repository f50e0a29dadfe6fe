// A button drawn dimmed: it is there but does nothing now (Save and Information on an empty table).
#pragma once

class Display;
class Picture;

namespace ui {
// Draws the image, then fades its opaque pixels halfway to grey.
void DrawDimmed(Display& display, Picture* p);
}  // namespace ui
