// The tray: drawing, the hit test, the body and frame drags, and the moves of groups between the
// tray and the table.
#include "puzzle/piece_tray.h"

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "puzzle/table_area.h"

namespace {
void SetPointer(Cursor c) {
  if (HasPlatform()) Platform().SetCursor(c);
}

Cursor ZoneCursor(int32_t zone) {
  switch (zone) {
    case 1:
    case 3:
      return Cursor::SizeNS;
    case 2:
    case 4:
      return Cursor::SizeWE;
    case 5:
    case 7:
      return Cursor::SizeNWSE;
    case 6:
    case 8:
      return Cursor::SizeNESW;
    default:
      return Cursor::Move;
  }
}
}  // namespace

PieceTray::PieceTray(Piece** looseGroups, int32_t* looseCount)
    : frameColour(MakeColour(0, 0, 255)), bodyColour(MakeColour(0, 200, 200)), loose_(looseGroups), looseCount_(looseCount) {}

PieceTray::~PieceTray() { DestroyGroups(); }

void PieceTray::DestroyGroups() {
  for (int i = 0; i < count; ++i) {
    delete list[i];
    list[i] = nullptr;
  }
  count = 0;
}

void PieceTray::SetColours(uint16_t body, uint16_t frame, uint16_t corner) {
  bodyColour = body;
  frameColour = frame;
  cornerColour = corner;
}

bool PieceTray::Contains(int px, int py) const {
  return rect.x < px && px < rect.x + rect.width && rect.y < py && py < rect.y + rect.height;
}

void PieceTray::Draw(const uint16_t* palette) {
  const int x0 = rect.x;
  const int y0 = rect.y;
  const int x1 = rect.x + rect.width - 1;
  const int y1 = rect.y + rect.height - 1;
  FillRect(x0, y0, x1, y1, bodyColour);
  FillRect(x0, y0 - 2, x1, y0 - 1, frameColour);
  FillRect(x0, y1 + 1, x1, y1 + 2, frameColour);
  FillRect(x0 - 2, y0, x0 - 1, y1, frameColour);
  FillRect(x1 + 1, y0, x1 + 2, y1, frameColour);
  FillRect(x0 - 2, y0 - 2, x0, y0, cornerColour);
  FillRect(x1, y0 - 2, x1 + 2, y0, cornerColour);
  FillRect(x1, y1, x1 + 2, y1 + 2, cornerColour);
  FillRect(x0 - 2, y1, x0, y1 + 2, cornerColour);
  for (int i = count - 1; i >= 0; --i) {
    if (list[i]) list[i]->Draw(palette);
  }
}

int32_t PieceTray::ZoneAt(int px, int py) const {
  const int x0 = rect.x;
  const int y0 = rect.y;
  const int x1 = rect.x + rect.width - 1;
  const int y1 = rect.y + rect.height - 1;
  const bool inX = x0 < px && px < x1;
  const bool inY = y0 < py && py < y1;
  const bool left = x0 - 2 <= px && px <= x0;
  const bool right = x1 <= px && px <= x1 + 2;
  const bool top = y0 - 2 <= py && py <= y0;
  const bool bottom = y1 <= py && py <= y1 + 2;
  if (inX && inY) return kZoneBody;
  if (right && inY) return 2;
  if (left && inY) return 4;
  if (inX && top) return 1;
  if (inX && bottom) return 3;
  if (left && top) return 5;
  if (right && top) return 6;
  if (left && bottom) return 8;
  if (right && bottom) return 7;
  return 0;
}

Piece* PieceTray::HitTest(int px, int py, const uint16_t* palette) {
  for (int i = 0; i < count; ++i) {
    if (!list[i]) continue;
    if (Piece* hit = list[i]->HitTest(px, py, palette)) return hit;
  }
  return ZoneAt(px, py) ? this : nullptr;
}

void PieceTray::StartDrag(int px, int py) {
  const int32_t at = ZoneAt(px, py);
  if (!at) return;
  zone = at;
  tracking = true;
  lastX = px;
  lastY = py;
  SetPointer(ZoneCursor(zone));
}

void PieceTray::EndDrag() {
  zone = 0;
  tracking = false;
  SetPointer(Cursor::Arrow);
}

bool PieceTray::FollowDrag(int px, int py) {
  if (!tracking) return false;
  const int dx = px - lastX;
  const int dy = py - lastY;
  lastX = px;
  lastY = py;
  if (zone == kZoneBody) {
    int mx = dx;
    int my = dy;
    // The frame bands count: the whole tray stays on the table.
    KeepBoxInside(Placement{rect.x - 2, rect.y - 2, 0, 0, rect.width + 4, rect.height + 4}, mx, my);
    Move(mx, my);
    return true;
  }
  Placement r = rect;
  switch (zone) {
    case 1: r.y += dy; r.height -= dy; break;
    case 2: r.width += dx; break;
    case 3: r.height += dy; break;
    case 4: r.x += dx; r.width -= dx; break;
    case 5: r.x += dx; r.width -= dx; r.y += dy; r.height -= dy; break;
    case 6: r.y += dy; r.height -= dy; r.width += dx; break;
    case 7: r.width += dx; r.height += dy; break;
    case 8: r.height += dy; r.x += dx; r.width -= dx; break;
    default: break;
  }
  r = KeepTrayRectInside(rect, r);
  if (r.width <= 100 || r.height <= 100) return true;
  const bool shrank = r.width < rect.width || r.height < rect.height;
  rect = r;
  if (shrank) EjectOutside();
  return true;
}

void PieceTray::Move(int dx, int dy) {
  rect.x += dx;
  rect.y += dy;
  for (int i = 0; i < count; ++i) {
    if (list[i]) list[i]->Move(dx, dy);
  }
}

Piece* PieceTray::Remove(Piece* group) {
  if (!group) return nullptr;
  for (int i = 0; i < count; ++i) {
    if (list[i] != group) continue;
    for (int j = i; j + 1 < count; ++j) list[j] = list[j + 1];
    list[--count] = nullptr;
    return group;
  }
  return nullptr;
}

bool PieceTray::InsertFirst(Piece* group) {
  if (!group || count >= kCapacity) return false;
  for (int j = count; j > 0; --j) list[j] = list[j - 1];
  list[0] = group;
  ++count;
  return true;
}

bool PieceTray::Adopt(Piece* group) {
  if (!group || !MostlyInside(*group, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height)) return false;
  if (!InsertFirst(group)) return false;
  int32_t& n = *looseCount_;
  for (int i = 0; i < n; ++i) {
    if (loose_[i] != group) continue;
    for (int j = i; j + 1 < n; ++j) loose_[j] = loose_[j + 1];
    loose_[--n] = nullptr;
    break;
  }
  return true;
}

void PieceTray::EjectOutside() {
  const int x0 = rect.x;
  const int y0 = rect.y;
  const int x1 = rect.x + rect.width - 1;
  const int y1 = rect.y + rect.height - 1;
  int32_t& n = *looseCount_;
  for (int i = count - 1; i >= 0; --i) {
    Piece* g = list[i];
    if (!g) continue;
    const Placement& b = g->bounds;
    const bool outside = b.x > x1 || b.y > y1 || b.x + b.width - 1 < x0 || b.y + b.height - 1 < y0;
    if (!outside || n >= kCapacity) continue;
    Remove(g);
    const int at = n == 0 ? 0 : 1;
    for (int j = n; j > at; --j) loose_[j] = loose_[j - 1];
    loose_[at] = g;
    ++n;
  }
}
