// The platform contract: the window, its input events, the frame timer, cursors, the message box,
// the presenter of the back buffer and the audio device. A backend (sdl/, headless/) implements
// Backend; the executable makes one and hands it to the game at start-up. Files, random numbers, the clock and the
// text rasterizer are in files.h, random.h and text.h and are shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/events.h"

enum class Cursor { Arrow, Wait, Move, SizeNS, SizeWE, SizeNESW, SizeNWSE };

// The 16-bit channel layout of the presented frame (5-6-5 or 5-5-5).
struct PixelMasks {
  uint16_t red = 0xF800;
  uint16_t green = 0x07E0;
  uint16_t blue = 0x001F;
};

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// A box of pixels: of the 800 x 600 frame, or of a window.
struct PresentRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PresentRect&) const = default;
};

// Where a frame may differ from the frame presented before it: `count` boxes of the frame.
struct FrameChanges {
  const PresentRect* rects = nullptr;
  size_t count = 0;
};

// Signed 16-bit stereo at the device's rate. The device calls the mixer from its own thread; the
// game brackets every change of mixer state with Lock/Unlock.
using MixCallback = void (*)(void* user, int16_t* stereoFrames, int frameCount);

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Opens the default output and starts pulling from `mix`; false when there is no device.
  virtual bool Open(MixCallback mix, void* user) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int SampleRate() const = 0;  // frames per second once open
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // A voice started: a device that paused while nothing played plays again.
  virtual void Resume() {}
  // From the mix callback, on the device's thread: no voice plays any more, so the device may
  // pause until Resume.
  virtual void Silent() {}
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The one main window, covering the screen; false when no window can be made.
  virtual bool CreateMainWindow(const char* title) = 0;
  // Closes the window; what was still waiting for it is dropped. Harmless without one.
  virtual void DestroyMainWindow() = 0;
  virtual bool HasMainWindow() const = 0;

  // Input. WaitEvent is the one way events reach the game: it waits (blocks) until one is there
  // and takes it. False when none will come any more (the session ends, or a headless run has no
  // more input). EventPending tells whether WaitEvent would return at once.
  virtual bool WaitEvent(Event& out) = 0;
  virtual bool EventPending() = 0;

  // The frame timer: a Tick every `periodMs`, at most one pending, delivered only when no other
  // input waits.
  virtual void StartFrameTimer(int periodMs) = 0;
  virtual void StopFrameTimer() = 0;
  // Whether the game wants the timer's ticks now. While it wants none the backend waits for input
  // alone (a game with nothing moving sleeps); wanted again, the next tick comes a period after
  // the last one, or at once when that is past.
  virtual void NeedTicks(bool need) = 0;
  // Milliseconds on the backend's clock: monotonic, and virtual on a backend without a display.
  virtual uint64_t NowMs() = 0;
  // The display's refresh period in milliseconds: frames closer together than this are not seen.
  virtual int RefreshMs() = 0;
  // One Frame event once the clock reaches `atMs`, delivered like a tick (only when nothing else
  // waits); a later request replaces an earlier one.
  virtual void RequestFrame(uint64_t atMs) = 0;

  virtual void SetCursor(Cursor c) = 0;
  virtual void ShowCursor(bool show) = 0;
  // A modal box with one OK button; may do nothing where no box can be shown.
  virtual void MessageBox(const char* text, const char* caption) = 0;

  // Presenter: OpenPresenter makes the frame visible and reports the channel layout; false when
  // there is no display. Present shows an 800 x 600 frame of packed 16-bit pixels in that layout;
  // `changes`, when known, bounds where it differs from the frame presented before, so that only
  // those parts need a look (null: anywhere).
  virtual bool OpenPresenter(PixelMasks& masks) = 0;
  virtual void Present(const uint16_t* pixels, const FrameChanges* changes) = 0;
  virtual void ClosePresenter() = 0;

  // The window's size in pixels (its drawing area); it changes with a Resize event.
  virtual void WindowSize(int& w, int& h) = 0;
  // The second present path, for drawing at the window's own resolution: shows a w x h frame of
  // 32-bit pixels (0xFFRRGGBB, rows of w pixels) at 1:1 from the window's top left corner, no
  // scaling. `changes`, in the frame's pixels, bound where it differs from the window frame
  // presented before (null: anywhere); they are not trusted after a classic Present or a frame of
  // another size. Until the next classic Present, pointer positions follow the table's placement
  // in the window (platform/table_placement.h).
  virtual void PresentWindow(const uint32_t* pixels, int w, int h, const FrameChanges* changes) = 0;

  // The audio device, or none.
  virtual AudioDevice* Audio() = 0;
};
