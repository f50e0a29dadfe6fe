// The headless backend: no window and no display. Tests and the scripted driver inject input, fire
// the frame timer on a virtual clock, read the presented frames and the recorded sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_queue.h"
#include "platform/platform.h"
#include "platform/window_backend.h"

// An audio device that plays nothing: the backend pulls the mixer on every fired tick and keeps
// the last kKeptSeconds of what it produced, so memory stays flat over hours of play.
class RecordingAudioDevice : public AudioDevice {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr int kKeptSeconds = 30;

  bool Open(MixCallback mix, void* user) override;
  void Close() override;
  bool IsOpen() const override { return mix_ != nullptr; }
  int SampleRate() const override { return kSampleRate; }
  void Lock() override {}
  void Unlock() override {}

  // Makes Open fail, as on a machine without sound.
  void SetAvailable(bool available) { available_ = available; }
  // Pulls `frameCount` stereo frames from the mixer into the recording (nothing when closed).
  void Pull(int frameCount);
  // Interleaved left/right samples of the last kKeptSeconds pulled (all of them when fewer).
  const std::vector<int16_t>& Recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  // Stereo frames pulled since the device was made, kept or not.
  uint64_t FramesPulled() const { return framesPulled_; }

 private:
  MixCallback mix_ = nullptr;
  void* user_ = nullptr;
  bool available_ = true;
  std::vector<int16_t> recorded_;
  uint64_t framesPulled_ = 0;
};

class HeadlessBackend : public WindowBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  bool CreateMainWindow(const char* title) override;

  // Never blocks: with nothing pending it asks the idle handler for more input; false when there
  // is none.
  bool WaitEvent(Event& out) override;
  bool EventPending() override { return queue_.Pending(); }

  void StartFrameTimer(int periodMs) override;
  void StopFrameTimer() override;
  void NeedTicks(bool need) override;
  uint64_t NowMs() override { return nowMs_; }
  // A display of 60 frames a second.
  int RefreshMs() override { return kRefreshMs; }
  void RequestFrame(uint64_t atMs) override;
  static constexpr int kRefreshMs = 16;

  void SetCursor(Cursor c) override { cursor_ = c; }
  void ShowCursor(bool show) override { cursorShown_ = show; }
  void MessageBox(const char* text, const char* caption) override;

  bool OpenPresenter(PixelMasks& masks) override;
  // Checks `changes` against the frame before: a changed pixel outside them counts in ChangesMissed.
  void Present(const uint16_t* pixels, const FrameChanges* changes) override;
  void ClosePresenter() override { presenterOpen_ = false; }
  void WindowSize(int& w, int& h) override { w = windowW_, h = windowH_; }
  // Keeps the frame (and checks `changes` as Present does) for WritePng and the tests.
  void PresentWindow(const uint32_t* pixels, int w, int h, const FrameChanges* changes) override;

  AudioDevice* Audio() override { return &audio_; }

  // Called by WaitEvent when nothing is pending; returns false when there is no more input.
  void SetIdleHandler(std::function<bool()> idle) { idle_ = std::move(idle); }

  // The window's size, as a window manager would change it (800 x 600 until told; each side
  // 1..kMaxWindowSide): a new size queues a Resize.
  static constexpr int kMaxWindowSide = 16384;
  void SetWindowSize(int w, int h);

  // Input as a player would cause it, in table coordinates (clamped to 0..799, 0..599), carrying
  // the window pixel that shows that point where the art lies in the window (TablePlacement). A
  // button first moves the pointer to where it is pressed.
  void MouseMove(int x, int y);
  void LeftDown(int x, int y);
  void LeftUp(int x, int y);
  void RightDown(int x, int y);
  void RightUp(int x, int y);
  // Turns the wheel by `notches` (positive away from the player) with the pointer at (x, y).
  void Wheel(int notches, int x, int y);
  // Keys. Alt, F10, F11 (full screen) and every key while Alt is held are the window system's and
  // never arrive; Key::None is no key at all. Key events carry whether Shift (Key::Shift, down) is held.
  void KeyDown(Key k);
  void KeyUp(Key k);
  // The window manager's close button.
  void Close();
  // The window loses (false) or gains (true) the keyboard focus.
  void Focus(bool focused);

  // One period of the virtual clock: marks the frame timer's tick due when the game wants ticks.
  // False while the timer is stopped.
  bool FireTimer();
  // Moves the virtual clock on without a tick (time between ticks, as for pointer moves).
  void AdvanceClock(uint64_t ms);
  // Whether the game wants ticks now (it asked with NeedTicks).
  bool TicksWanted() const { return periodMs_ > 0 && ticksWanted_; }
  // Whether FireTimer leaves out the ticks the game does not want, as a real display's loop does.
  // Off by default: the scripted driver's `tick N` is N ticks, each a frame, as recorded.
  void SetSleeping(bool sleeping) { sleeping_ = sleeping; }
  // Virtual milliseconds since the backend was made.
  uint64_t Now() const { return nowMs_; }

  // Presenter settings, before OpenPresenter.
  void SetMasks(const PixelMasks& masks) { masks_ = masks; }
  void SetDisplayAvailable(bool available) { displayAvailable_ = available; }
  void SetWindowAvailable(bool available) { windowAvailable_ = available; }
  bool PresenterOpen() const { return presenterOpen_; }
  const PixelMasks& Masks() const { return masks_; }

  // The last presented frame (800 x 600), or null before the first present.
  const uint16_t* LastFrame() const { return frame_.empty() ? nullptr : frame_.data(); }
  int PresentCount() const { return presentCount_; }
  // Presents whose frame differed from the one before.
  int ChangedPresentCount() const { return changedCount_; }
  // Presents whose frame differed from the one before outside the changes they were given: the
  // game drew without telling, and a presenter that trusts the changes would show a stale frame.
  int ChangesMissed() const { return changesMissed_; }
  // The area the last present's changes covered (boxes may overlap), or -1 when it had none.
  int64_t LastChangesArea() const { return lastChangesArea_; }
  // The last window frame presented (WindowFrameWidth x WindowFrameHeight), or null before one.
  const uint32_t* LastWindowFrame() const { return window_.empty() ? nullptr : window_.data(); }
  int WindowFrameWidth() const { return windowFrameW_; }
  int WindowFrameHeight() const { return windowFrameH_; }
  // The last present was a window frame (not the 800 x 600 one).
  bool ShowsWindowFrame() const { return showsWindow_; }
  // Writes what was presented last as a 24-bit PNG (the window frame at its size, else the 800 x
  // 600 frame); false when there is none or writing failed.
  bool WritePng(const std::string& path) const;
  // Writes any 800 x 600 frame of the given layout as a 24-bit PNG.
  static bool WriteFramePng(const std::string& path, const uint16_t* pixels, const PixelMasks& masks);
  // Writes a w x h frame of 0xFFRRGGBB pixels as a 24-bit PNG.
  static bool WriteWindowPng(const std::string& path, const uint32_t* pixels, int w, int h);

  Cursor LastCursor() const { return cursor_; }
  bool CursorShown() const { return cursorShown_; }
  struct Box {
    std::string text;
    std::string caption;
  };
  const std::vector<Box>& MessageBoxes() const { return boxes_; }

  RecordingAudioDevice& Recorder() { return audio_; }
  const std::string& Title() const { return title_; }

 private:
  void CloseWindowResources() override;
  void PostButton(EventType type, MouseButton button, int x, int y);
  void PostPointer(Event e);
  void PostKey(bool down, Key k);

  std::function<bool()> idle_;
  std::string title_;
  bool windowAvailable_ = true;

  void ClockMoved();

  int periodMs_ = 0;  // of the frame timer; 0 while it is stopped
  bool ticksWanted_ = true;
  bool sleeping_ = false;
  uint64_t frameAt_ = 0;  // when the frame asked for is due; 0: none asked
  uint64_t nowMs_ = 0;
  uint64_t audioFrames_ = 0;  // frames pulled since the clock started

  bool altHeld_ = false;
  bool shiftHeld_ = false;  // a Shift key is down: key events carry it, as the real keyboard's do

  PixelMasks masks_;
  bool displayAvailable_ = true;
  bool presenterOpen_ = false;
  std::vector<uint16_t> frame_;
  int presentCount_ = 0;
  int changedCount_ = 0;
  int changesMissed_ = 0;
  int64_t lastChangesArea_ = -1;
  int windowW_ = kScreenWidth, windowH_ = kScreenHeight;
  std::vector<uint32_t> window_;
  int windowFrameW_ = 0, windowFrameH_ = 0;
  bool showsWindow_ = false;

  Cursor cursor_ = Cursor::Arrow;
  bool cursorShown_ = false;
  std::vector<Box> boxes_;
  RecordingAudioDevice audio_;
};
