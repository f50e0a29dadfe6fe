// The large table's play input: turns pointer and key events (window pixels) into the felt
// model's operations and the view's zoom and pan. It holds only what the input itself needs (the
// drag anchors, the rectangle being drawn, the keys held, the pointer over the Menu knob); every
// rule is the model's and every outcome goes to the host.
#pragma once

#include <cstdint>
#include <string>

#include "canvas/felt_view.h"
#include "felt/felt_state.h"
#include "platform/events.h"
#include "puzzle/table_outcome.h"

namespace felt {
class FeltTable;
}

// What the large play screen's input needs from the screen around it.
class FeltPlayHost {
 public:
  virtual ~FeltPlayHost() = default;
  // The Menu knob on the window's frame answers at the window pixel.
  virtual bool KnobHit(int wx, int wy) = 0;
  virtual void PressKnob(bool pressed) = 0;
  // The key a button of the window's frame stands for at the window pixel, or Key::None.
  virtual Key FrameButtonAt(int /*wx*/, int /*wy*/) { return Key::None; }
  virtual void OpenMenu() = 0;
  virtual void AskToExit() = 0;
  virtual void Apply(const TableOutcome& outcome) = 0;
  virtual void TakeScreenshot() = 0;
};

class FeltPlayController {
 public:
  // Zoom: each wheel notch or key press multiplies the scale by 5/4 (or divides), between the whole
  // felt in the window and kMaxScale.
  static constexpr int32_t kMaxScale = 2048;  // 2 screen pixels per picture pixel
  // A dragged group this close to the window's edge scrolls the view, kEdgeStep pixels a tick.
  static constexpr int kEdgeZone = 24, kEdgeStep = 48;
  // The window's frame, which the whole felt fits inside (its widest side bar and its top bar).
  static constexpr int kFrameSide = 40, kFrameTop = 28;

  // One event; `w` x `h` is the window.
  void Handle(const ScreenInput& in, felt::FeltTable& table, FeltPlayHost& host, int w, int h);
  // The window lost the pointer: every drag ends as its release would.
  void ReleasePointer(felt::FeltTable& table, FeltPlayHost& host);
  // A new puzzle or window: the drags are forgotten.
  void Reset();

  // A drag runs (a group, the selection, the rectangle, a tray, the preview or the view follows the
  // pointer).
  bool FollowsPointer() const {
    return dragGroup_ || movingSelection_ || rubberBanding_ || panning_ || trayDrag_ != TrayDrag::None || previewDrag_;
  }
  static constexpr int kTrayGrip = 12;  // window pixels of a tray's lower-right corner that resize it
  // A selection let go with the pointer this far (in 1000ths of the felt's width) inside the
  // felt's edge becomes a tray.
  static constexpr int kTrayBandPerMille = 50;
  // The tray whose name is being typed (F2 over it), or -1; the text typed so far.
  int32_t RenamingTray() const { return renameTray_; }
  const std::string& RenameText() const { return renameText_; }
  // Where T puts a new tray: a free place in the felt's margin nearest the view's centre.
  static felt::Box NewTrayBox(const felt::FeltTable& table);
  // The table changes on ticks without input: a fetch, the assembly, the finish, an edge scroll.
  bool NeedsTicks(const felt::FeltTable& table) const;
  // The rectangle and the selected groups, for the view.
  FeltOverlay Overlay(const felt::FeltTable& table) const;
  bool KnobHover() const { return knobHover_; }
  void ClearKnobHover() { knobHover_ = false; }

  // --- The view (every one kept inside the felt and the zoom range).
  static int32_t MinScale(const felt::State& s, int w, int h);
  // The whole felt in the window.
  static felt::View FitView(const felt::State& s, int w, int h);
  // The felt box `b` filling the window (as far as the zoom range allows).
  static felt::View ViewOn(const felt::State& s, const felt::Box& b, int w, int h);
  static felt::View Clamped(const felt::State& s, felt::View v, int w, int h);
  // Zooms by `notches` (positive: closer) keeping the felt point under window pixel (wx, wy).
  static felt::View ZoomAbout(const felt::State& s, int notches, int wx, int wy, int w, int h);
  // Moves the view by (dx, dy) window pixels (the felt moves the other way).
  static felt::View Panned(const felt::State& s, int dx, int dy, int w, int h);
  // The felt point under window pixel (wx, wy).
  static felt::Point FeltAt(const felt::View& v, int wx, int wy, int w, int h);
  // The snap distance at the view: 6 window pixels, at least 3 felt pixels.
  static int32_t SnapAt(const felt::View& v);

 private:
  void OnTick(felt::FeltTable& table, FeltPlayHost& host, int w, int h, uint32_t elapsedMs);
  // What E, T and P do, by key or by the frame's buttons.
  void Command(Key k, felt::FeltTable& table, FeltPlayHost& host, int w, int h);
  void OnMove(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h);
  void OnLeftDown(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h);
  void OnLeftUp(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h);
  void OnRightDown(felt::FeltTable& table, FeltPlayHost& host, int wx, int wy, int w, int h);
  void OnKeyDown(felt::FeltTable& table, FeltPlayHost& host, Key k, int w, int h);
  void OnKeyUp(felt::FeltTable& table, FeltPlayHost& host, const Event& e, int w, int h);
  void OnWheel(felt::FeltTable& table, int notches, int wx, int wy, int w, int h);
  // A press on a tray's toggle, grip or label: true when it took the press.
  bool PressTray(felt::FeltTable& table, int wx, int wy, int w, int h);
  // The tray whose label strip (or, with `body`, whose box) lies under the window pixel, or -1.
  int32_t TrayUnder(const felt::FeltTable& table, int wx, int wy, int w, int h, bool body) const;
  void EndTrayDrag();
  // Typing a tray's name: the keys go to the field; Return keeps, Escape puts the old name back.
  void StartRename(felt::FeltTable& table, int32_t tray);
  void RenameKey(felt::FeltTable& table, const Event& e);
  void EndRename(felt::FeltTable& table, bool keep);
  void DragGroupBy(felt::FeltTable& table, FeltPlayHost& host, int32_t dx, int32_t dy);
  void FinishRectangle(felt::FeltTable& table);
  void StartPan(const felt::FeltTable& table, int wx, int wy);

  bool dragGroup_ = false;
  felt::Point anchor_;  // the felt point under the pointer at the last drag step
  bool rubberBanding_ = false;
  felt::Point bandStart_;
  felt::Box rect_;  // the rectangle being drawn, then the held selection's
  bool movingSelection_ = false;
  bool panning_ = false;
  int panStartX_ = 0, panStartY_ = 0;
  felt::View panFrom_;
  bool spaceHeld_ = false;
  bool knobHover_ = false;
  bool knobPressed_ = false;
  Key framePressed_ = Key::None;  // the frame's button pressed, acted on when let go over it
  int pointerX_ = 0, pointerY_ = 0;  // window pixels, as last seen
  bool followFetch_ = false;         // a fetch of the player's runs: the view follows the piece
  bool finishShown_ = false;         // the solved picture got its view
  bool sceneAsked_ = false;          // its scene was asked for
  enum class TrayDrag { None, Move, Resize };
  TrayDrag trayDrag_ = TrayDrag::None;
  int32_t trayHeld_ = -1;
  felt::Box trayFrom_;     // the held tray's box at the press
  felt::Point trayStart_;  // the felt point pressed
  bool previewDrag_ = false;
  felt::Box previewFrom_;  // window pixels
  int previewStartX_ = 0, previewStartY_ = 0;
  int32_t renameTray_ = -1;
  std::string renameText_, renameWas_;
};
