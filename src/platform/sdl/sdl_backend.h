// The SDL backend: the game's window, input, frame timer, cursors, message box, the presenter of
// the back buffer and the audio device. The presenter pushes only the rectangles that changed,
// either into a streaming texture of a hardware renderer or, scaled by our own code, into the
// window's surface (no OpenGL at all). A window-sized 32-bit frame goes the same two ways at 1:1.
// The window can be resized, and F11 or Alt+Enter switches it between full screen and a window.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/event_queue.h"
#include "platform/platform.h"
#include "platform/sdl/change_tracker.h"
#include "platform/sdl/frame_scaler.h"
#include "platform/window_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

// How frames reach the screen. TESSARO_PRESENT=gpu|surface overrides the choice.
enum class PresentPath { None, Gpu, Surface };

// The output device opens at the first sound, not at start-up: finding the sound server costs
// time that the first frame should not wait for. SDL converts to the fixed rate, so sounds can be
// prepared before. While nothing plays the device is paused, and after a while closed, so that an
// idle game has no audio thread.
class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;
  ~SdlAudioDevice() override;

  // Takes the mixer; true even before the output is there.
  bool Open(MixCallback mix, void* user) override;
  void Close() override;
  bool IsOpen() const override { return mix_ != nullptr; }
  int SampleRate() const override { return kSampleRate; }
  void Lock() override;
  void Unlock() override;
  // Opens the output or lets a paused one play.
  void Resume() override;
  void Silent() override { silent_.store(true); }
  // From the main loop: pauses the output once the mixer fell silent, closes it after a while.
  void Service();
  // How long the main loop may wait before Service has work: -1 while there is no output.
  int MsUntilService() const;

  // The output is open and pulling the mixer (tests).
  bool Playing() const { return device_ != 0 && !paused_; }
  bool HasOutput() const { return device_ != 0; }
  void SetCloseAfter(uint64_t ms) { closeAfterMs_ = ms; }

 private:
  static void Callback(void* self, uint8_t* stream, int length);
  void CloseOutput();
  uint32_t device_ = 0;
  MixCallback mix_ = nullptr;
  void* user_ = nullptr;
  std::atomic<bool> silent_{false};
  bool paused_ = false;
  bool failed_ = false;  // no output could be opened; not tried again
  bool subsystem_ = false;
  uint64_t pausedAt_ = 0;
  uint64_t closeAfterMs_ = 3000;  // of silence
};

class SdlBackend : public WindowBackend {
 public:
  // `windowed`: an 800 x 600 window instead of the whole screen; nothing else differs.
  explicit SdlBackend(bool windowed);
  ~SdlBackend() override;

  // Without a display (no usable video driver) the window is a stand-in that gets only the frame
  // timer's ticks, and OpenPresenter fails.
  bool CreateMainWindow(const char* title) override;

  // Blocks until input arrives or the next tick is due. False once the session ends (a signal,
  // the end of the desktop session), and for a stand-in window without a timer.
  bool WaitEvent(Event& out) override;
  bool EventPending() override;

  // The first tick is due at once, the next ones a period apart.
  void StartFrameTimer(int periodMs) override;
  void StopFrameTimer() override;
  void NeedTicks(bool need) override;
  uint64_t NowMs() override;
  // The refresh rate of the window's display (60 a second where it tells none).
  int RefreshMs() override;
  void RequestFrame(uint64_t atMs) override;

  void SetCursor(Cursor c) override;
  void ShowCursor(bool show) override;
  // Shows the box where a display allows it, and always writes the text to standard error.
  void MessageBox(const char* text, const char* caption) override;

  // Takes a hardware renderer where the machine has one, else the window surface.
  bool OpenPresenter(PixelMasks& masks) override;
  // Pushes only the rectangles that changed since the last frame shown; an unchanged frame costs
  // a compare and nothing else.
  void Present(const uint16_t* pixels, const FrameChanges* changes) override;
  void ClosePresenter() override;
  // The window's size in pixels; 800 x 600 without a display.
  void WindowSize(int& w, int& h) override;
  // One streaming texture of the frame's size (or the window surface), into which only the
  // changed boxes are copied; nothing is shown when nothing changed.
  void PresentWindow(const uint32_t* pixels, int w, int h, const FrameChanges* changes) override;

  // Between full screen and a window (what F11 and Alt+Enter do).
  void ToggleFullScreen();
  bool FullScreen() const { return fullScreen_; }

  AudioDevice* Audio() override { return &audio_; }

  // Frames actually uploaded and shown (tests and measurements).
  int ShownFrames() const { return shownFrames_; }
  PresentPath Path() const { return path_; }
  // The SDL window, or null (no display, or no window yet).
  SDL_Window* Window() const { return window_; }

 private:
  void CloseWindowResources() override;
  void Translate(const SDL_Event& e);
  // (x, y) in window pixels.
  void PostPointer(EventType type, MouseButton button, int x, int y);
  void NoteWindowSize();
  void DrainEvents();
  // Waits up to `ms` (-1: no limit) for the display to have something; false when it timed out
  // with nothing new.
  bool WaitForEvents(int ms);
  void MarkTickDue();
  int MsUntilNextDeadline() const;
  void Redraw();
  PresentPath ChoosePath() const;
  bool MakeRenderer(bool hardwareOnly);
  bool MakeSurface();
  void PushSurface(const uint16_t* pixels, const std::vector<PresentRect>& changed);
  void PushTexture(const uint16_t* pixels, const std::vector<PresentRect>& changed);
  void NoteShown(size_t rects);
  // Window pixels to table pixels, by the placement of the frame last presented.
  void ToTable(int& x, int& y) const;
  // The box the 800 x 600 frame is drawn into.
  PresentRect ClassicBox() const;
  // The classic frame is shown again after window frames: everything is drawn afresh.
  void LeaveWindowFrame();
  // Copies the boxes of a window frame into the surface; the pushed boxes go to pushed_.
  void CopyToSurface(const uint32_t* pixels, int w, int h, const std::vector<PresentRect>& boxes);
  bool UploadWindowTexture(const uint32_t* pixels, int w, const std::vector<PresentRect>& boxes);

  bool windowed_;
  bool videoReady_ = false;  // a real display is there
  int displayFd_ = -1;       // the X connection, waited on directly: SDL's own wait looks at it thrice
  bool focused_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, while the surface path is open
  PresentPath path_ = PresentPath::None;
  PixelMasks masks_;
  ChangeTracker tracker_;  // the frame on screen, to find what changed
  FrameScaler scaler_;
  std::vector<SDL_Rect> pushed_;
  bool pushWhole_ = false;  // the next push covers the whole window (bars included)
  // The second present path: the last present was a window frame, of frameW_ x frameH_, which
  // the screen holds while windowValid_.
  bool windowFrame_ = false;
  bool windowValid_ = false;
  int frameW_ = 0, frameH_ = 0;
  SDL_Texture* windowTexture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  std::vector<PresentRect> boxes_;  // the window frame's boxes to push
  int windowW_ = kScreenWidth, windowH_ = kScreenHeight;  // as last told with Resize
  bool fullScreen_ = false;
  int shownFrames_ = 0;
  // TESSARO_PRESENT_LOG names a file that gets a line per frame presented, for measurements: the
  // wall-clock time, the number of rectangles pushed (0 for an unchanged frame) and the frame's
  // width. Lines reach the file within half a second.
  std::FILE* log_ = nullptr;
  int64_t logFlushedMs_ = 0;  // when the log was last flushed (wall clock, ms)
  int loggedWidth_ = 0;       // the width of the frame last logged

  int periodMs_ = 0;       // of the frame timer; 0 while it is stopped
  uint64_t deadline_ = 0;  // when its next tick is due
  bool ticksWanted_ = true;
  uint64_t frameAt_ = 0;  // when the frame asked for is due; 0: none asked
  int refreshMs_ = 0;     // of the display, once asked
  bool sessionEnded_ = false;
  int lastX_ = -1, lastY_ = -1;  // pointer position last posted
  int lastWX_ = -1, lastWY_ = -1;  // the same in window pixels

  SDL_Cursor* cursors_[7] = {};
  SdlAudioDevice audio_;
};
