// The platform contract: the window, the message queue, the frame timer, cursors, the message box,
// the presenter of the back buffer and the audio device. A backend (sdl/, headless/) implements
// Backend; game code reaches it only through Platform(). Files, random numbers, the clock and the
// text rasterizer are in files.h, random.h and text.h and are shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/messages.h"

// Called for every dispatched or sent message; the result goes back to the sender.
using WindowProc = int32_t (*)(uint32_t message, uint32_t wParam, int32_t lParam);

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

  // The one main window, covering the screen. Creating it sends SetFocus through `proc` (the
  // window is shown at once); false when no window can be made.
  virtual bool CreateMainWindow(const char* title, WindowProc proc) = 0;
  // Sends Destroy through the window procedure, then closes the window. Harmless without one.
  virtual void DestroyMainWindow() = 0;
  virtual bool HasMainWindow() const = 0;

  // Message queue. Posting is safe before the window exists (the message waits).
  virtual void PostMessage(uint32_t message, uint32_t wParam, int32_t lParam) = 0;
  virtual void PostQuitMessage(int code) = 0;
  // True when a message is waiting; removes nothing.
  virtual bool PeekMessage() = 0;
  // Waits until a message is there and removes it; false for the quit request (code in wParam).
  virtual bool GetMessage(Message& out) = 0;
  // Sends the message to the window procedure and returns its result.
  virtual int32_t DispatchMessage(const Message& m) = 0;
  // What the window system does with a message the game passes on: Close destroys the window.
  virtual int32_t DefaultProcessing(uint32_t message, uint32_t wParam, int32_t lParam) = 0;

  // Periodic timer: posts msg::Timer with wParam = id every `periodMs`, at most one tick pending.
  virtual void SetTimer(uint32_t id, uint32_t periodMs) = 0;
  virtual void KillTimer(uint32_t id) = 0;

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

  // The audio device, or none.
  virtual AudioDevice* Audio() = 0;
};

// The backend in use; set once by the executable before the game starts.
Backend& Platform();
void SetPlatform(Backend* backend);
bool HasPlatform();
