// The large table's play screen: the felt model (src/felt) with its picture, drawn by the felt view
// (src/canvas) into a window-sized canvas at the window's own resolution, under the window's frame
// (Menu knob, progress, badge), and presented 1:1 with the boxes that changed. Input goes through
// FeltPlayController; the screen sleeps (no ticks) while nothing moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/felt_frame.h"
#include "app/felt_play_controller.h"
#include "canvas/canvas.h"
#include "canvas/felt_view.h"
#include "felt/felt_table.h"
#include "res/full_colour_picture.h"
#include "ui/screen.h"

class PuzzleApp;

class FeltPlayScreen : public ui::ScreenHandler, private FeltPlayHost {
 public:
  explicit FeltPlayScreen(PuzzleApp& app);

  // A new puzzle of `count` pieces of the picture's full-colour entry, with the game's options;
  // the view shows the whole felt. False, and the puzzle held before kept, when it cannot be made.
  bool StartNew(const std::string& picture, const std::string& pack, int32_t count);
  // The same with the entry's picture already at hand (a photo whose entry is still being made).
  bool StartNew(FullColourPicture picture, const std::string& name, const std::string& pack, int32_t count);
  // A saved or kept state with its picture (as LoadFeltPuzzle read them), shown at its own view.
  bool StartSaved(const felt::State& state, FullColourPicture picture);
  void Discard();
  bool HasPuzzle() const { return table_.HasPuzzle(); }

  void Handle(const ScreenInput& in) override;
  bool NeedsTicks() const override { return controller_.NeedsTicks(table_); }

  // Draws what changed since the last frame, with the frame, and presents it; `force` presents
  // the whole window (after another screen's frame was shown).
  // `tick`: a frame of the timer, which counts one off the notice shown.
  void DrawFrame(bool force = false, bool tick = false);
  // Brings the canvas up to date without presenting it; the window boxes that changed.
  std::vector<WindowBox> Render(bool force = false, bool tick = false);
  // The window lost the pointer.
  void ReleasePointer() { controller_.ReleasePointer(table_, *this); }
  bool FollowsPointer() const { return controller_.FollowsPointer(); }
  // Moves the view by window pixels (the driver's `pan`), shown at once.
  void PanBy(int dx, int dy);
  // The window showed another screen's frame: the next frame is drawn whole.
  void ShowAgain() { whole_ = true; }

  // The window's frame as last presented, and its size.
  const Canvas& Frame() const { return canvas_; }
  void WindowSize(int& w, int& h) const;

  const felt::FeltTable& Table() const { return table_; }
  felt::FeltTable& Table() { return table_; }
  const FullColourPicture& Picture() const { return picture_; }
  FeltPlayController& Controller() { return controller_; }
  FeltView& View() { return view_; }
  // The knob on the window's frame (tests and the driver).
  bool KnobAt(int wx, int wy) { return KnobHit(wx, wy); }
  // The menus are open over the table: the knob shows pressed.
  void SetMenusOpen(bool open) {
    menusOpen_ = open;
    controller_.ClearKnobHover();
  }

 private:
  // FeltPlayHost
  bool KnobHit(int wx, int wy) override;
  void PressKnob(bool pressed) override { knobPressed_ = pressed; }
  Key FrameButtonAt(int wx, int wy) override { return frame_.ButtonAt(wx, wy); }
  void OpenMenu() override;
  void AskToExit() override;
  void Apply(const TableOutcome& outcome) override;
  void TakeScreenshot() override;

  void Adopt();  // the view and the drags made for the table just made or restored
  FeltFrame::Look FrameLook();
  // The display's notice ("Saved: ...") over the canvas, bottom centre; its box.
  WindowBox DrawNotice(bool tick);

  PuzzleApp& app_;
  felt::FeltTable table_;
  FullColourPicture picture_;
  FeltView view_;
  Canvas canvas_;
  FeltFrame frame_;
  FeltPlayController controller_;
  bool knobPressed_ = false;
  bool menusOpen_ = false;
  bool whole_ = true;
  WindowBox noticeBox_;            // where the notice was drawn last
  std::vector<uint16_t> blank_;    // an 800 x 600 frame the notice is drawn over, while one shows
};
