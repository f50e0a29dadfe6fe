// The tray: the hit test, its zones, moving and resizing it, and the moves of groups between the
// tray and the table's loose list.
#include "puzzle/piece_tray.h"

#include <algorithm>

#include "gfx/pixel_layout.h"
#include "puzzle/table_area.h"

// 5-6-5 until the game sets the colours in its display's layout (SetColours).
PieceTray::PieceTray() : frameColour_(MakeColour(PixelLayout{}, 0, 0, 255)), bodyColour_(MakeColour(PixelLayout{}, 0, 200, 200)) {}

void PieceTray::SetColours(uint16_t body, uint16_t frame, uint16_t corner) {
  bodyColour_ = body;
  frameColour_ = frame;
  cornerColour_ = corner;
}

// The far bound here is x + width, so with the default rectangle 699 still counts as inside, while
// ZoneAt already gives that column to the right edge.
bool PieceTray::Contains(int px, int py) const {
  return rect_.x < px && px < rect_.x + rect_.width && rect_.y < py && py < rect_.y + rect_.height;
}

bool PieceTray::Accepts(const Piece& group) const {
  return MostlyInside(group, rect_.x, rect_.y, rect_.x + rect_.width, rect_.y + rect_.height);
}

// Each edge band is the edge line plus two pixels outwards. With the default rectangle (100, 120,
// 600 by 400) the last column is 699, so x 98 to 100 is the left band and 699 to 701 the right
// one; the point (99, 119) lies in the left and top bands and gives corner 5.
int32_t PieceTray::ZoneAt(int px, int py) const {
  const int x0 = rect_.x;
  const int y0 = rect_.y;
  const int x1 = rect_.x + rect_.width - 1;
  const int y1 = rect_.y + rect_.height - 1;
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

int PieceTray::HitGroup(int px, int py, const uint16_t* palette) const {
  for (int i = 0; i < Count(); ++i) {
    if (groups_[static_cast<size_t>(i)]->HitTest(px, py, palette)) return i;
  }
  return -1;
}

// Dragging the left or top edge moves the origin and takes the same amount off the size, so the
// opposite edge stays put: zone 4 with dx 10 turns x 100, width 600 into x 110, width 590, and the
// right end stays at 700.
bool PieceTray::Resize(int32_t zone, int dx, int dy) {
  Placement r = rect_;
  switch (zone) {
    case 1: r.y += dy; r.height -= dy; break;
    case 2: r.width += dx; break;
    case 3: r.height += dy; break;
    case 4: r.x += dx; r.width -= dx; break;
    case 5: r.x += dx; r.width -= dx; r.y += dy; r.height -= dy; break;
    case 6: r.y += dy; r.height -= dy; r.width += dx; break;
    case 7: r.width += dx; r.height += dy; break;
    case 8: r.height += dy; r.x += dx; r.width -= dx; break;
    default: return false;
  }
  r = KeepTrayRectInside(rect_, r);
  // Tested on the rectangle that would be stored. A refused resize leaves rect_ as it was and
  // returns false, just as growth does.
  if (r.width <= 100 || r.height <= 100) return false;
  // One shorter side is enough, even if the other grew, because a group may now lie outside.
  const bool shrank = r.width < rect_.width || r.height < rect_.height;
  rect_ = r;
  return shrank;
}

void PieceTray::Move(int dx, int dy) {
  rect_.x += dx;
  rect_.y += dy;
  for (auto& g : groups_) g->Move(dx, dy);
}

std::unique_ptr<Piece> PieceTray::TakeAt(int i) {
  if (i < 0 || i >= Count()) return nullptr;
  std::unique_ptr<Piece> g = std::move(groups_[static_cast<size_t>(i)]);
  // The emptied slot must go, since HitGroup and Move dereference each entry without a null test.
  groups_.erase(groups_.begin() + i);
  return g;
}

int PieceTray::IndexOf(const Piece* group) const {
  for (int i = 0; i < Count(); ++i)
    if (groups_[static_cast<size_t>(i)].get() == group) return i;
  return -1;
}

bool PieceTray::InsertFirst(std::unique_ptr<Piece>& group) {
  // The caller's pointer is moved from only after both tests pass, so a refusal leaves the group
  // with its owner.
  if (!group || Count() >= kCapacity) return false;
  groups_.insert(groups_.begin(), std::move(group));
  return true;
}

bool PieceTray::Append(std::unique_ptr<Piece>& group) {
  if (!group || Count() >= kCapacity) return false;
  groups_.push_back(std::move(group));
  return true;
}

bool PieceTray::Adopt(GroupList& loose, size_t at) {
  if (at >= loose.size() || !loose[at] || !Accepts(*loose[at])) return false;
  if (!InsertFirst(loose[at])) return false;
  // InsertFirst has emptied this slot; erasing it keeps null entries out of the loose list.
  loose.erase(loose.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool PieceTray::EjectOutside(GroupList& loose) {
  const int x0 = rect_.x;
  const int y0 = rect_.y;
  const int x1 = rect_.x + rect_.width - 1;
  const int y1 = rect_.y + rect_.height - 1;
  bool any = false;
  // Walked from the end because TakeAt closes the list up, which leaves the lower positions valid.
  for (int i = Count() - 1; i >= 0; --i) {
    const Placement& b = groups_[static_cast<size_t>(i)]->bounds;
    // The bounds are inclusive, so one shared pixel keeps a group in: with x0 at 100, a group at x
    // 40 is outside when 60 wide (last column 99) but stays when 61 wide.
    const bool outside = b.x > x1 || b.y > y1 || b.x + b.width - 1 < x0 || b.y + b.height - 1 < y0;
    // When the loose list is full the group stays in the tray, although it lies outside.
    if (!outside || loose.size() >= static_cast<size_t>(kCapacity)) continue;
    std::unique_ptr<Piece> g = TakeAt(i);
    // Inserting at 1 during a backward walk keeps the tray order: if 5 and then 2 leave, the list
    // reads first entry, 2, 5.
    loose.insert(loose.begin() + (loose.empty() ? 0 : 1), std::move(g));
    any = true;
  }
  return any;
}
