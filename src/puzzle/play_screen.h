// The play screen: turns the player's input into the table's operations. It holds only what the
// input itself needs (the drag anchor, the tray drag, the rectangle being drawn, the pointer over
// the Menu button) and hands every outcome to its host.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/events.h"
#include "platform/platform.h"
#include "puzzle/table_outcome.h"

class Animation;
class Display;
class PuzzleTable;
class TableLayer;

// What the play screen needs from the screens around it.
class PlayHost {
 public:
  virtual ~PlayHost() = default;
  // The display the table is drawn on and flipped.
  virtual Display& TableDisplay() = 0;
  // The table with everything on it, into the back buffer.
  virtual void DrawTable() = 0;
  // The Menu button on the table's frame, or nullptr.
  virtual Animation* MenuButton() = 0;
  // The Menu button was clicked.
  virtual void OpenMenu() = 0;
  // Escape: leaving must be confirmed.
  virtual void AskToExit() = 0;
  // What an operation of the table did: its sound, its scene.
  virtual void Apply(const TableOutcome& outcome) = 0;
  // F12: the screen as a picture file, and a notice of how that went.
  virtual void TakeScreenshot() = 0;
  // The pointer's shape over the tray's frame while it is dragged.
  virtual void SetCursor(Cursor c) = 0;
};

class PlayController {
 public:
  PlayController();
  ~PlayController();
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  // One event of the play screen: taking, dragging and turning groups, the tray's drags, the
  // selection rectangle, the hint and assembly keys, the screenshot key and the Menu button.
  void Handle(const ScreenInput& in, PuzzleTable& table, PlayHost& host);
  // The window lost the pointer: every drag ends as its release would, leaving the groups and the
  // tray where they are, and a rectangle being drawn catches what it holds; no button acts.
  void ReleasePointer(PuzzleTable& table, PlayHost& host);
  // Drops a held selection and forgets a rectangle being drawn (the menus are entered or left).
  void ResetSelection(PuzzleTable& table);

  // A drag of the pointer runs: a group, the selection, the tray or the selection rectangle follows
  // it, so each move is worth a frame of its own.
  bool FollowsPointer() const { return dragging_ || movingSelection_ || rubberBanding_ || trayZone_ != 0; }
  // The table changes on ticks without input (its motions, the solved picture's wait).
  bool NeedsTicks(const PuzzleTable& table) const;
  // Draws the table as a tick would and presents it; `betweenTicks` for a frame of a drag, which
  // the table's clock does not see.
  void DrawFrame(PuzzleTable& table, PlayHost& host, bool betweenTicks);

  // The pointer is over the Menu button; the table's frame then says "Menu".
  bool MenuHover() const { return menuHover_; }
  void ClearMenuHover() { menuHover_ = false; }
  bool RubberBanding() const { return rubberBanding_; }
  bool Dragging() const { return dragging_; }
  bool MovingSelection() const { return movingSelection_; }
  bool TrayTracking() const { return trayZone_ != 0; }

 private:
  void OnTick(PuzzleTable& table, PlayHost& host, uint32_t elapsedMs);
  void OnKeyDown(PuzzleTable& table, PlayHost& host, Key k);
  void OnKeyUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in);
  void OnMouseMove(PuzzleTable& table, PlayHost& host, const ScreenInput& in);
  void OnLeftDown(PuzzleTable& table, PlayHost& host, const ScreenInput& in);
  void OnLeftUp(PuzzleTable& table, PlayHost& host, const ScreenInput& in);
  void OnRightDown(PuzzleTable& table, PlayHost& host, const ScreenInput& in);
  void OnRightUp(PuzzleTable& table, const ScreenInput& in);
  void StartTrayDrag(PlayHost& host, int32_t zone, int x, int y);
  void EndTrayDrag(PlayHost& host);
  void DropSelection(PuzzleTable& table);

  bool dragging_ = false;
  int32_t dragAnchorX_ = 0;
  int32_t dragAnchorY_ = 0;
  bool rubberBanding_ = false;
  bool movingSelection_ = false;
  bool menuHover_ = false;
  int32_t trayZone_ = 0;  // what a tray drag changes, 0 while none runs
  int32_t trayLastX_ = 0;
  int32_t trayLastY_ = 0;
  // The last frame drawn with a held selection: while nothing in it changes, a frame is one copy.
  std::unique_ptr<TableLayer> selectionFrame_;
};
