// The play screen: taking, dragging and turning groups, the tray's drags, the selection rectangle,
// the hint and assembly keys, the screenshot key and the Menu button.
#include <algorithm>
#include <memory>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "puzzle/selection_look.h"
#include "puzzle/table_area.h"
#include "res/animation.h"
#include "res/puzzle_picture.h"
#include "res/table_layer.h"

namespace {
bool HitsActive(PuzzleTable& table, int x, int y) {
  Piece* active = table.Active();
  return active && active->HitTest(x, y, table.Palette());
}

bool InsideSelectRect(const PuzzleTable& table, int x, int y) {
  const auto& r = table.selectRect;
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

bool MenuButtonHit(PlayHost& host, int x, int y) {
  Animation* button = host.MenuButton();
  return button && button->HitTest(x, y);
}

void SetMenuFrame(PlayHost& host, int frame) {
  if (Animation* button = host.MenuButton()) button->SetFrame(frame);
}

// Makes a tray group the active one; the old active group goes into the tray if it lies there.
void TakeFromTray(PuzzleTable& table, Piece* group) {
  if (!table.tray->Remove(group)) return;
  if (table.looseCount > 0) table.tray->Adopt(table.looseGroups[0]);
  if (table.looseCount >= PuzzleTable::kMaxGroups) {
    table.tray->InsertFirst(group);
    return;
  }
  for (int j = table.looseCount; j > 0; --j) table.looseGroups[j] = table.looseGroups[j - 1];
  table.looseGroups[0] = group;
  ++table.looseCount;
}

// Makes the loose group at position i the active one, the same way.
void TakeLoose(PuzzleTable& table, int i) {
  if (table.looseCount > 0 && table.tray->Adopt(table.looseGroups[0])) --i;
  if (i <= 0 || i >= table.looseCount) return;
  Piece* group = table.looseGroups[i];
  for (int j = i; j > 0; --j) table.looseGroups[j] = table.looseGroups[j - 1];
  table.looseGroups[0] = group;
}

// The first loose group behind the active one under the pointer, or 0.
int LooseHit(PuzzleTable& table, int x, int y) {
  for (int i = 1; i < table.looseCount; ++i) {
    if (table.looseGroups[i] && table.looseGroups[i]->HitTest(x, y, table.Palette())) return i;
  }
  return 0;
}

void KeepOnTable(Piece* group) {
  if (!group) return;
  int dx = 0;
  int dy = 0;
  KeepBoxInside(group->bounds, dx, dy);
  group->Move(dx, dy);
}

// The box around every selected group; false when nothing is selected.
bool SelectionBox(const PuzzleTable& table, Placement& box) {
  int left = 0, top = 0, right = -1, bottom = -1;
  for (int i = 0; i < table.selectionCount; ++i) {
    const Piece* g = table.selection[i];
    if (!g) continue;
    const Placement& b = g->bounds;
    const bool first = right < left;
    left = first ? b.x : std::min(left, b.x);
    top = first ? b.y : std::min(top, b.y);
    right = first ? b.x + b.width - 1 : std::max(right, b.x + b.width - 1);
    bottom = first ? b.y + b.height - 1 : std::max(bottom, b.y + b.height - 1);
  }
  if (right < left) return false;
  box = Placement{left, top, 0, 0, right - left + 1, bottom - top + 1};
  return true;
}

void Fetch(PuzzleTable& table) {
  if (table.animating) return;
  if (table.autoAssemble) {
    table.PickSmallestGroup();
  } else {
    if (table.settings.fetchHintsUsed >= table.settings.fetchHintLimit) return;
    ++table.settings.fetchHintsUsed;
  }
  Piece* active = table.Active();
  if (!active || !active->shape) return;
  table.animating = true;
  active->StartMotion(MotionGoto, active->shape->RefX(), active->shape->RefY());
}

void TurnHint(PuzzleTable& table, const ScreenInput& in) {
  if (table.animating || !table.settings.rotationEnabled || table.settings.turnHintsUsed >= table.settings.turnHintLimit) return;
  ++table.settings.turnHintsUsed;
  Piece* active = table.Active();
  if (!active || !active->shape) return;
  int px = active->shape->RefX();
  int py = active->shape->RefY();
  if (active->HitTest(in.x, in.y, table.Palette())) {
    px = in.x;
    py = in.y;
  }
  for (int i = 0; i < 4 && active->shape->turn != 0; ++i) active->Turn(px, py);
}

void OnKeyDown(PuzzleTable& table, PlayHost& host, Key k) {
  if (k == Key::V) {
    table.showPicture = true;
  } else if (k == Key::F12) {
    host.TakeScreenshot();
  }
}

void OnKeyUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  switch (in.event.key) {
    case Key::Escape:
      // Asked first: one key must not throw away a puzzle in progress.
      host.AskToExit();
      break;
    case Key::A:
      if (table.autoAssemble) {
        table.autoAssemble = false;  // the running fetch still finishes
      } else if (!table.animating) {
        table.autoAssemble = true;
        Fetch(table);  // the first step; every join then fetches the next
      }
      break;
    case Key::G:
      Fetch(table);
      break;
    case Key::R:
      TurnHint(table, in);
      break;
    case Key::V:
      table.showPicture = false;
      break;
    default:
      break;
  }
}

void DrawFrame(PuzzleTable& table, PlayHost& host) {
  if (table.selectionCount <= 0) {
    if (table.selectionFrame) table.selectionFrame->Forget();
    host.DrawTable();
    if (table.rubberBanding) {
      const auto& r = table.selectRect;
      FrameRect(r.left, r.top, r.right, r.bottom, 0xFFFF);
    }
    TheDisplay().Flip();
    return;
  }
  // A held selection tints most of the table: the frame is kept while nothing in it changes.
  LayerKey key;
  table.AddSelectionFrameKey(key);
  uint16_t* frame = TheDisplay().BackPixels();
  if (!table.selectionFrame) table.selectionFrame = std::make_unique<TableLayer>();
  if (!frame || !table.selectionFrame->Restore(key.Value(), frame)) {
    host.DrawTable();
    const auto& r = table.selectRect;
    FrameRect(r.left, r.top, r.right, r.bottom, 0xFFFF);
    TintRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    for (int i = table.selectionCount - 1; i >= 0; --i) {
      if (table.selection[i]) table.selection[i]->Draw(table.Palette());
    }
    if (frame) table.selectionFrame->Keep(key.Value(), frame);
  }
  TheDisplay().Flip();
}

PlayOutcome OnTick(PuzzleTable& table, PlayHost& host) {
  if (table.finishedTicks == 0) table.playedMs += kFramePeriodMs;  // the time played stops with the last join
  Piece* active = table.Active();
  const MotionStep next = active ? active->Tick(table) : MotionStep::None;
  DrawFrame(table, host);
  // The automatic assembly's next fetch starts after the frame that shows the join.
  if (next == MotionStep::FetchNext) Fetch(table);
  return next == MotionStep::PlayScene ? PlayOutcome::PlayScene : PlayOutcome::None;
}

void OnMouseMove(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  if (table.rubberBanding) {
    table.selectRect.right = x;
    table.selectRect.bottom = y;
    return;
  }
  if (table.movingSelection) {
    int dx = x - table.dragAnchorX;
    int dy = y - table.dragAnchorY;
    auto& r = table.selectRect;
    if (r.left + dx < 10 || r.top + dy < 10 || r.right + dx > 790 || r.bottom + dy > 590) {
      dx = 0;
      dy = 0;
    }
    // The groups keep to the table as a single dragged group does.
    Placement box{};
    if (SelectionBox(table, box)) KeepBoxInside(box, dx, dy);
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    for (int i = 0; i < table.selectionCount; ++i) {
      if (table.selection[i]) table.selection[i]->Move(dx, dy);
    }
    table.dragAnchorX = x;
    table.dragAnchorY = y;
    return;
  }
  if (table.dragging && table.looseCount > 0) {
    int dx = x - table.dragAnchorX;
    int dy = y - table.dragAnchorY;
    KeepBoxInside(table.looseGroups[0]->bounds, dx, dy);
    table.looseGroups[0]->Move(dx, dy);
    // A snap at the edge may pull the grown group a few pixels over the frame.
    if (table.TryJoin()) KeepOnTable(table.looseGroups[0]);
  }
  table.dragAnchorX = x;
  table.dragAnchorY = y;
  // A tray drag goes on; else the pointer over the tray leaves the Menu button as it is.
  if (table.tray->FollowDrag(x, y) || table.tray->HitTest(x, y, table.Palette())) return;
  table.menuHover = MenuButtonHit(host, x, y);
}

void OnLeftDown(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  table.dragAnchorX = x;
  table.dragAnchorY = y;
  if (table.selectionCount != 0) {
    if (InsideSelectRect(table, x, y))
      table.movingSelection = true;
    else
      table.DropSelection();
  }
  if (table.movingSelection) return;
  if (HitsActive(table, x, y)) {
    table.dragging = true;
    return;
  }
  Piece* hit = table.tray->HitTest(x, y, table.Palette());
  if (hit == table.tray.get()) {
    table.tray->StartDrag(x, y);  // on its body, frame or corners
    return;
  }
  if (hit) {
    TakeFromTray(table, hit);
    table.dragging = true;
    return;
  }
  if (const int i = LooseHit(table, x, y)) {
    TakeLoose(table, i);
    table.dragging = true;
    return;
  }
  if (MenuButtonHit(host, x, y)) SetMenuFrame(host, 1);
}

void OnLeftUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  table.dragging = false;
  if (table.animating) return;
  table.movingSelection = false;
  if (table.selectionCount != 0) return;
  table.tray->EndDrag();
  if (table.tray->HitTest(in.x, in.y, table.Palette())) return;
  SetMenuFrame(host, 0);
  if (MenuButtonHit(host, in.x, in.y)) host.OpenMenu();
}

void OnRightDown(PuzzleTable& table, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  if (table.selectionCount > 0) {
    if (InsideSelectRect(table, x, y)) table.ArrangeSelection();
    table.DropSelection();
  }
  table.dragAnchorX = x;
  table.dragAnchorY = y;
  if (!HitsActive(table, x, y)) {
    Piece* hit = table.tray->HitTest(x, y, table.Palette());
    if (hit && hit != table.tray.get()) {
      TakeFromTray(table, hit);
    } else if (const int i = LooseHit(table, x, y)) {
      TakeLoose(table, i);
    } else {
      table.rubberBanding = true;
      table.selectRect = {x, y, x, y};
      return;
    }
  }
  // The right button only turns; it never starts a drag. A turn at the edge may swing the group
  // over the frame: it comes back onto the table.
  if (table.settings.rotationEnabled) {
    table.TurnActiveAtPointer();
    KeepOnTable(table.looseCount > 0 ? table.looseGroups[0] : nullptr);
  }
}

void OnRightUp(PuzzleTable& table, const ScreenInput& in) {
  if (table.rubberBanding) {
    auto& r = table.selectRect;
    r.right = in.x;
    r.bottom = in.y;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    table.CollectSelection();
  }
  table.rubberBanding = false;
}
}  // namespace

void PuzzleTable::ReleasePointer(PlayHost& host) {
  if (!tray) return;
  dragging = false;
  movingSelection = false;
  if (tray->tracking) tray->EndDrag();
  SetMenuFrame(host, 0);
  if (rubberBanding) {
    auto& r = selectRect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    CollectSelection();
    rubberBanding = false;
  }
}

PlayOutcome PuzzleTable::PlayScreen(const ScreenInput& in, PlayHost& host) {
  if (!puzzlePresent || !tray) return PlayOutcome::None;
  pointerX = in.x;
  pointerY = in.y;
  const bool selecting = rubberBanding || selectionCount > 0;
  const Event& e = in.event;
  switch (e.type) {
    case EventType::KeyDown:
      if (!selecting) OnKeyDown(*this, host, e.key);
      break;
    case EventType::KeyUp:
      if (!selecting) OnKeyUp(*this, host, in);
      break;
    case EventType::Tick:
      return OnTick(*this, host);
    case EventType::PointerMove:
      if (!animating) OnMouseMove(*this, host, in);
      break;
    case EventType::ButtonDown:
      if (e.button == MouseButton::Left) {
        if (!animating && !rubberBanding) OnLeftDown(*this, host, in);
      } else if (!animating) {
        OnRightDown(*this, in);
      }
      break;
    case EventType::ButtonUp:
      if (e.button == MouseButton::Left)
        OnLeftUp(*this, host, in);
      else
        OnRightUp(*this, in);
      break;
    default:
      break;
  }
  return PlayOutcome::None;
}
