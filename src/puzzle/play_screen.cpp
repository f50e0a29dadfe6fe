// The play screen: taking, dragging and turning groups, the tray's drags, the selection rectangle,
// the hint and assembly keys, the screenshot key and the Menu button. Every rule is the table's;
// this file only maps input onto it and hands the outcomes to the host.
#include "puzzle/play_screen.h"

#include <algorithm>

#include "gfx/display.h"
#include "platform/events.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "puzzle/table_view.h"
#include "res/animation.h"
#include "res/table_layer.h"

namespace {
// Opposite corners share a diagonal, hence the pairs 5 with 7 and 6 with 8. The body zone, 9,
// falls to the default.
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

// Needs a rectangle with ordered corners: one with left greater than right contains no point.
// OnRightUp and ReleasePointer put the corners in order before they collect the selection.
bool InsideSelectRect(const PuzzleTable& table, int x, int y) {
  const auto& r = table.SelectRect();
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

bool MenuButtonHit(PlayHost& host, int x, int y) {
  Animation* button = host.MenuButton();
  return button && button->HitTest(x, y);
}

void SetMenuFrame(PlayHost& host, int frame) {
  if (Animation* button = host.MenuButton()) button->SetFrame(frame);
}

// Whether the tray answers at the point: one of its groups, its body, frame or corners.
bool TrayAt(const PuzzleTable& table, int x, int y) {
  return table.Tray().HitGroup(x, y, table.Palette()) >= 0 || table.Tray().ZoneAt(x, y) != 0;
}
}  // namespace

PlayController::PlayController() = default;
PlayController::~PlayController() = default;

// A non-zero trayZone_ is itself the sign that a tray drag runs, so the zone passed in must not be
// 0.
void PlayController::StartTrayDrag(PlayHost& host, int32_t zone, int x, int y) {
  trayZone_ = zone;
  trayLastX_ = x;
  trayLastY_ = y;
  host.SetCursor(ZoneCursor(zone));
}

void PlayController::EndTrayDrag(PlayHost& host) {
  trayZone_ = 0;
  host.SetCursor(Cursor::Arrow);
}

void PlayController::DropSelection(PuzzleTable& table) {
  table.DropSelection();
  rubberBanding_ = false;
  movingSelection_ = false;
}

void PlayController::ResetSelection(PuzzleTable& table) {
  if (table.SelectionCount() > 0) table.DropSelection();
  rubberBanding_ = false;
  movingSelection_ = false;
}

void PlayController::OnKeyDown(PuzzleTable& table, PlayHost& host, Key k) {
  if (k == Key::V) {
    table.ShowPicture(true);
  } else if (k == Key::F12) {
    host.TakeScreenshot();
  }
}

void PlayController::OnKeyUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  switch (in.event.key) {
    case Key::Escape:
      // Asked first: one key must not throw away a puzzle in progress.
      host.AskToExit();
      break;
    case Key::A:
      // Switching the assembly on starts its first fetch here; the later ones are started by
      // OnTick, when an outcome asks for the next.
      if (table.ToggleAssembly()) table.Fetch();
      break;
    case Key::G:
      table.Fetch();
      break;
    case Key::R:
      table.TurnHint(in.x, in.y);
      break;
    case Key::V:
      table.ShowPicture(false);
      break;
    default:
      break;
  }
}

bool PlayController::NeedsTicks(const PuzzleTable& table) const { return table.HasPuzzle() && table.Moving(); }

// Without a selection the table is drawn afresh on each call. With one, the finished frame, tint
// included, is kept under a key and copied back while that key stays the same.
void PlayController::DrawFrame(PuzzleTable& table, PlayHost& host, bool betweenTicks) {
  if (table.SelectionCount() <= 0) {
    if (selectionFrame_) selectionFrame_->Forget();
    host.DrawTable();
    if (rubberBanding_) DrawSelection(table, true, host.TableDisplay());
  } else {
    // A held selection tints most of the table: the frame is kept while nothing in it changes.
    LayerKey key;
    // Whatever can change the kept frame must be in this key, or a stale picture is shown. The
    // hover flag is part of it because the table's frame shows "Menu" while the pointer is over
    // the button.
    key.Add(table.LayerVersion());
    key.Add(table.TopVersion());
    key.Add(table.SelectionVersion());
    key.Add(menuHover_ ? 1u : 0u);
    uint16_t* frame = host.TableDisplay().BackPixels();
    if (!selectionFrame_) selectionFrame_ = std::make_unique<TableLayer>();
    // Without a back buffer there is nothing to restore into or keep from, so the table is simply
    // drawn.
    if (!frame || !selectionFrame_->Restore(key.Value(), frame, &host.TableDisplay().Damage())) {
      host.DrawTable();
      DrawSelection(table, false, host.TableDisplay());
      if (frame) selectionFrame_->Keep(key.Value(), frame, &host.TableDisplay().Damage());
    }
  }
  host.TableDisplay().Flip(betweenTicks);
}

void PlayController::OnTick(PuzzleTable& table, PlayHost& host, uint32_t elapsedMs) {
  const TableOutcome outcome = table.Tick(elapsedMs);
  DrawFrame(table, host, false);
  // After the frame that shows the tick: the scene it may start takes the table away.
  host.Apply(outcome);
  // The assembly's next step comes after the frame that shows the last one.
  if (outcome.fetchNext && table.Assembling()) table.Fetch();
}

// One drag takes the move, tested in this order: the rectangle, the selection, then the active
// group and the tray. The hover state is renewed only when none of the first two nor a tray drag
// has returned.
void PlayController::OnMouseMove(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  if (rubberBanding_) {
    const auto& r = table.SelectRect();
    // The pressed corner stays and the other follows the pointer, so left may exceed right until
    // the button is released.
    table.SetSelectRect(r.left, r.top, x, y);
    return;
  }
  if (movingSelection_) {
    // Moves are passed on as steps since the last event, so the anchor must follow each time: from
    // 120 to 127 the step is 7, and without the update the next one would count those 7 again.
    table.MoveSelection(x - dragAnchorX_, y - dragAnchorY_);
    dragAnchorX_ = x;
    dragAnchorY_ = y;
    return;
  }
  if (dragging_ && table.LooseCount() > 0) host.Apply(table.DragActive(x - dragAnchorX_, y - dragAnchorY_));
  dragAnchorX_ = x;
  dragAnchorY_ = y;
  if (trayZone_ != 0) {
    // A tray drag goes on: by its body it moves, by its frame it is resized.
    const int dx = x - trayLastX_;
    const int dy = y - trayLastY_;
    // The last position advances whether or not the table accepts the step, so a refused resize is
    // not made up by the next move.
    trayLastX_ = x;
    trayLastY_ = y;
    if (trayZone_ == PieceTray::kZoneBody)
      table.MoveTray(dx, dy);
    else
      host.Apply(table.ResizeTray(trayZone_, dx, dy));
    return;
  }
  // The pointer over the tray leaves the Menu button as it is.
  if (TrayAt(table, x, y)) return;
  menuHover_ = MenuButtonHit(host, x, y);
}

// The first hit wins, in the order active group, tray group, tray zone, loose group, Menu button.
// Tray groups must come before the zones, since a group lying on the body would otherwise start a
// tray drag.
void PlayController::OnLeftDown(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  dragAnchorX_ = x;
  dragAnchorY_ = y;
  // A press inside the selection starts moving it; one outside drops it and goes on to act on what
  // lies under the pointer.
  if (table.SelectionCount() != 0) {
    if (InsideSelectRect(table, x, y))
      movingSelection_ = true;
    else
      DropSelection(table);
  }
  if (movingSelection_) return;
  if (table.ActiveHit(x, y)) {
    dragging_ = true;
    table.SetHeld(true);
    return;
  }
  const int trayGroup = table.Tray().HitGroup(x, y, table.Palette());
  if (trayGroup >= 0) {
    host.Apply(table.TakeFromTray(trayGroup));
    dragging_ = true;
    table.SetHeld(true);
    return;
  }
  if (const int32_t zone = table.Tray().ZoneAt(x, y)) {
    StartTrayDrag(host, zone, x, y);  // on its body, frame or corners
    return;
  }
  // An index of 0 falls through as no hit; the active group has already had its own test in
  // ActiveHit above.
  if (const int i = table.LooseHit(x, y)) {
    host.Apply(table.TakeLoose(i));
    dragging_ = true;
    table.SetHeld(true);
    return;
  }
  // The press just shows the button's other frame; the menu opens on release, in OnLeftUp.
  if (MenuButtonHit(host, x, y)) SetMenuFrame(host, 1);
}

// Handle passes releases on even during an animation, so the group drag and the held state end
// before the Animating test can return.
void PlayController::OnLeftUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  if (dragging_) host.Apply(table.DropActive());
  dragging_ = false;
  table.SetHeld(false);
  if (table.Animating()) return;
  movingSelection_ = false;
  // A selection outlives the release that ends its move, and that release must not act on the
  // button.
  if (table.SelectionCount() != 0) return;
  EndTrayDrag(host);
  if (TrayAt(table, in.x, in.y)) return;
  SetMenuFrame(host, 0);
  if (MenuButtonHit(host, in.x, in.y)) host.OpenMenu();
}

void PlayController::OnRightDown(PuzzleTable& table, PlayHost& host, const ScreenInput& in) {
  const int x = in.x;
  const int y = in.y;
  if (table.SelectionCount() > 0) {
    // Inside the rectangle the press arranges the selection; in either case the selection is then
    // dropped, and the same press goes on to turn a group or start a new rectangle.
    if (InsideSelectRect(table, x, y)) table.ArrangeSelection();
    DropSelection(table);
  }
  dragAnchorX_ = x;
  dragAnchorY_ = y;
  if (!table.ActiveHit(x, y)) {
    const int trayGroup = table.Tray().HitGroup(x, y, table.Palette());
    if (trayGroup >= 0) {
      // TurnByPlayer is given no group, so the one under the pointer has to be taken first.
      host.Apply(table.TakeFromTray(trayGroup));
    } else if (const int i = table.LooseHit(x, y)) {
      host.Apply(table.TakeLoose(i));
    } else {
      rubberBanding_ = true;
      table.SetSelectRect(x, y, x, y);
      return;
    }
  }
  // The right button only turns; it never starts a drag.
  host.Apply(table.TurnByPlayer());
}

// The corners are ordered before collecting: a press at (300, 200) released at (120, 260) gives
// left 120, top 200, right 300, bottom 260.
void PlayController::OnRightUp(PuzzleTable& table, const ScreenInput& in) {
  if (rubberBanding_) {
    int left = table.SelectRect().left, top = table.SelectRect().top, right = in.x, bottom = in.y;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    table.SetSelectRect(left, top, right, bottom);
    table.CollectSelection();
  }
  rubberBanding_ = false;
}

// Unlike OnLeftUp this never opens the menu. There is no release point either, so the rectangle
// closes at the corner that the last move gave it.
void PlayController::ReleasePointer(PuzzleTable& table, PlayHost& host) {
  if (dragging_) host.Apply(table.DropActive());
  dragging_ = false;
  table.SetHeld(false);
  movingSelection_ = false;
  if (trayZone_ != 0) EndTrayDrag(host);
  SetMenuFrame(host, 0);
  if (rubberBanding_) {
    // A copy, so the swaps leave the table's rectangle alone until SetSelectRect.
    auto r = table.SelectRect();
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    table.SetSelectRect(r.left, r.top, r.right, r.bottom);
    table.CollectSelection();
    rubberBanding_ = false;
  }
}

// Ticks and button releases always get through while a puzzle is there, so motions go on and drags
// can end. Keys wait while a selection is held or being drawn; moves and presses wait while the
// table animates.
void PlayController::Handle(const ScreenInput& in, PuzzleTable& table, PlayHost& host) {
  if (!table.HasPuzzle()) return;
  table.SetPointer(in.x, in.y);
  const bool selecting = rubberBanding_ || table.SelectionCount() > 0;
  const bool animating = table.Animating();
  const Event& e = in.event;
  switch (e.type) {
    case EventType::KeyDown:
      if (!selecting) OnKeyDown(table, host, e.key);
      break;
    case EventType::KeyUp:
      if (!selecting) OnKeyUp(table, host, in);
      break;
    case EventType::Tick:
      OnTick(table, host, in.elapsedMs);
      break;
    case EventType::PointerMove:
      if (!animating) OnMouseMove(table, host, in);
      break;
    case EventType::ButtonDown:
      if (e.button == MouseButton::Left) {
        // A left press is ignored while the right button draws a rectangle, because OnMouseMove
        // would give the moves to the rectangle and not to a group.
        if (!animating && !rubberBanding_) OnLeftDown(table, host, in);
      } else if (!animating) {
        // Any button other than the left one acts as the right one, here and on release.
        OnRightDown(table, host, in);
      }
      break;
    case EventType::ButtonUp:
      if (e.button == MouseButton::Left)
        OnLeftUp(table, host, in);
      else
        OnRightUp(table, in);
      break;
    default:
      break;
  }
}
