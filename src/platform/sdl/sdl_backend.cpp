// The SDL backend: window, event translation, deadline timer, presenter, cursors, message box, audio.
#include "platform/sdl/sdl_backend.h"
#include "platform/files.h"
#include "platform/sdl/window_icon.h"
#include "platform/table_placement.h"
#include "platform/sdl/window_manager.h"

#include <SDL.h>

#include <string>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string_view>

namespace {
constexpr size_t kFramePixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
constexpr size_t kRowBytes = kScreenWidth * sizeof(uint16_t);

// SDL falls back to a driver without a screen when there is no display server; such a driver only
// counts when the user asked for it by name.
bool IsStandInDriver(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!asked || !driver) return false;
  std::string_view list(asked), name(driver);
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    if (item.size() == name.size() && SDL_strncasecmp(item.data(), name.data(), name.size()) == 0) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The game's key for an SDL key, or Key::None for keys the game has no use for.
Key GameKey(const SDL_Keysym& k) {
  SDL_Keycode sym = k.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return LetterKey(static_cast<char>('A' + (sym - SDLK_a)));
  if (sym >= SDLK_0 && sym <= SDLK_9) return DigitKey(sym - SDLK_0);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return FunctionKey(1 + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_UP: return Key::Up;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    default: break;
  }
  // Under a non-Latin layout letters and digits are known by the key's place.
  SDL_Scancode sc = k.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return LetterKey(static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return DigitKey(1 + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return Key::Digit0;
  return Key::None;
}

SDL_SystemCursor SystemCursorOf(Cursor c) {
  switch (c) {
    case Cursor::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case Cursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case Cursor::Move: return SDL_SYSTEM_CURSOR_SIZEALL;
    case Cursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case Cursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case Cursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case Cursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
}
}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int length) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  device->mix_(device->user_, reinterpret_cast<int16_t*>(stream), length / 4);
}

bool SdlAudioDevice::Open(MixCallback mix, void* user) {
  if (mix_ || !mix) return false;
  mix_ = mix;
  user_ = user;
  failed_ = false;
  return true;
}

void SdlAudioDevice::Resume() {
  if (!mix_) return;
  silent_.store(false);
  if (device_) {
    if (paused_) SDL_PauseAudioDevice(device_, 0);
    paused_ = false;
    return;
  }
  if (failed_) return;
  if (!subsystem_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (device_ == 0) {
    failed_ = true;
    return;
  }
  paused_ = false;
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Service() {
  if (!device_) return;
  const uint64_t now = SDL_GetTicks64();
  if (!paused_ && silent_.load()) {
    SDL_PauseAudioDevice(device_, 1);
    paused_ = true;
    pausedAt_ = now;
  } else if (paused_ && now - pausedAt_ >= closeAfterMs_) {
    CloseOutput();
  }
}

int SdlAudioDevice::MsUntilService() const {
  if (!device_) return -1;
  // While it plays, the mixer's silence is looked for a few times a second.
  if (!paused_) return 100;
  const uint64_t now = SDL_GetTicks64();
  return now - pausedAt_ >= closeAfterMs_ ? 0 : static_cast<int>(closeAfterMs_ - (now - pausedAt_));
}

void SdlAudioDevice::CloseOutput() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  paused_ = false;
}

void SdlAudioDevice::Close() {
  CloseOutput();
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  mix_ = nullptr;
  user_ = nullptr;
}

void SdlAudioDevice::Lock() {
  if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

SdlBackend::SdlBackend(bool windowed) : windowed_(windowed) {}

SdlBackend::~SdlBackend() {
  audio_.Close();
  ClosePresenter();
  if (log_) std::fclose(log_);
  for (SDL_Cursor*& c : cursors_) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool SdlBackend::CreateMainWindow(const char* title) {
  if (HasMainWindow()) return false;
  // The window manager's close button is an event for the game, not the end of the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsStandInDriver(driver) && !DriverAskedFor(driver))
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    else
      videoReady_ = true;
  }
  if (videoReady_) {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = kScreenWidth, h = kScreenHeight;
    // Resizable either way: the large table draws at whatever size the window has.
    uint32_t flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    fullScreen_ = !windowed_;
    if (windowed_) {
      // The largest whole multiple of the table that fits the desktop's free area.
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        int scale = std::max(1, std::min((usable.w * 9 / 10) / kScreenWidth, (usable.h * 9 / 10) / kScreenHeight));
        w *= scale;
        h *= scale;
      }
    } else {
      // Made borderless over the whole screen as well, because without a window manager nobody
      // acts on the full-screen request (a bare X server such as Xvfb); there it is not made.
      flags |= SDL_WINDOW_BORDERLESS;
      if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0 || HasWindowManager())
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(0, &bounds) == 0) x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
    }
    // A renderer on OpenGL would make SDL build the window again (unless SDL's own software
    // renderer is asked for).
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (ChoosePath() == PresentPath::Gpu && !(driver && SDL_strcasecmp(driver, "software") == 0))
      flags |= SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(title ? title : "", x, y, w, h, flags);
    if (!window_ && (flags & SDL_WINDOW_OPENGL))  // no OpenGL to be had: the surface will do
      window_ = SDL_CreateWindow(title ? title : "", x, y, w, h, flags & ~SDL_WINDOW_OPENGL);
    if (!window_) {
      std::fprintf(stderr, "tessaro: SDL: %s\n", SDL_GetError());
      return false;
    }
    SetWindowIconFromFile(window_, (ReadDataFolder(nullptr) + "tessaro.png").c_str());
    displayFd_ = DisplayConnection(window_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_StopTextInput();  // keys only; no input method needed
    SDL_EnableScreenSaver();  // a puzzle left on the table should not keep the screen awake
  }
  focused_ = true;
  sessionEnded_ = false;
  OpenWindow();
  return true;
}

void SdlBackend::CloseWindowResources() {
  ClosePresenter();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  displayFd_ = -1;
  periodMs_ = 0;
}

void SdlBackend::DrainEvents() {
  if (!videoReady_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

void SdlBackend::MarkTickDue() {
  const uint64_t now = SDL_GetTicks64();
  if (frameAt_ != 0 && now >= frameAt_) {
    frameAt_ = 0;
    queue_.SetFrameDue();
  }
  if (periodMs_ <= 0 || !ticksWanted_) return;
  if (now < deadline_) return;
  queue_.SetTickDue();
  // A late loop does not earn extra ticks: the next one is a period from the one missed last.
  deadline_ += static_cast<uint64_t>(periodMs_);
  if (deadline_ <= now) deadline_ = now + static_cast<uint64_t>(periodMs_);
}

int SdlBackend::MsUntilNextDeadline() const {
  const uint64_t now = SDL_GetTicks64();
  auto until = [now](uint64_t at) { return at <= now ? 0 : static_cast<int>(std::min<uint64_t>(at - now, 1u << 30)); };
  int wait = -1;
  auto sooner = [&wait](int ms) {
    if (ms >= 0 && (wait < 0 || ms < wait)) wait = ms;
  };
  if (periodMs_ > 0 && ticksWanted_) sooner(until(deadline_));
  if (frameAt_ != 0) sooner(until(frameAt_));
  sooner(audio_.MsUntilService());
  return wait;
}

bool SdlBackend::EventPending() {
  DrainEvents();
  MarkTickDue();
  return sessionEnded_ || queue_.Pending();
}

bool SdlBackend::WaitEvent(Event& out) {
  // A wait that timed out has just looked at the display's events: no need to look again at once.
  for (bool looked = false;;) {
    if (!looked) DrainEvents();
    looked = false;
    if (sessionEnded_) return false;
    MarkTickDue();
    if (queue_.Take(out)) return true;
    audio_.Service();
    int wait = MsUntilNextDeadline();
    if (!videoReady_) {
      // No event source: only the timer can bring anything.
      if (wait < 0) return false;
      SDL_Delay(static_cast<uint32_t>(wait));
      continue;
    }
    looked = !WaitForEvents(wait);
  }
}

bool SdlBackend::WaitForEvents(int ms) {
  if (displayFd_ >= 0) {
    // Everything the display had was taken by the last look, so a quiet connection means no events;
    // a signal ends the wait early and the next look turns it into the session's end.
    pollfd connection{displayFd_, POLLIN, 0};
    return ::poll(&connection, 1, ms) != 0;
  }
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms) == 0) return false;
  Translate(e);
  return true;
}

void SdlBackend::StartFrameTimer(int periodMs) {
  periodMs_ = std::max(periodMs, 1);
  ticksWanted_ = true;
  // The first tick at once: the first frame should not wait a period for nothing.
  deadline_ = SDL_GetTicks64();
}

void SdlBackend::StopFrameTimer() {
  periodMs_ = 0;
  queue_.ClearTick();
}

void SdlBackend::NeedTicks(bool need) {
  // The deadline stays where the last tick left it: a tick missed while asleep is due at once.
  ticksWanted_ = need;
  if (!need) queue_.ClearTick();
}

uint64_t SdlBackend::NowMs() { return SDL_GetTicks64(); }

int SdlBackend::RefreshMs() {
  if (refreshMs_ > 0) return refreshMs_;
  refreshMs_ = 16;
  SDL_DisplayMode mode;
  const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (videoReady_ && SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0)
    refreshMs_ = std::max(1, 1000 / mode.refresh_rate);
  return refreshMs_;
}

void SdlBackend::RequestFrame(uint64_t atMs) { frameAt_ = std::max<uint64_t>(atMs, 1); }

void SdlBackend::SetCursor(Cursor c) {
  if (!videoReady_) return;
  int index = static_cast<int>(c);
  if (index < 0 || index >= 7) return;
  if (!cursors_[index]) cursors_[index] = SDL_CreateSystemCursor(SystemCursorOf(c));
  // SDL sends the shape to the X server on every call; the tray asks on every pointer move.
  if (cursors_[index] && SDL_GetCursor() != cursors_[index]) SDL_SetCursor(cursors_[index]);
}

void SdlBackend::ShowCursor(bool show) {
  if (videoReady_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::MessageBox(const char* text, const char* caption) {
  text = text ? text : "";
  caption = caption ? caption : "";
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  if (videoReady_) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_);
    return;
  }
  // Before the window (a second copy, a damaged data file) the box still shows on the desktop,
  // unless a display-less driver was asked for by name (tests), which would find no one to click.
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  const bool headless = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  if (!headless && (SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY")))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

namespace {
// A render node is where a hardware renderer would come from; without one, OpenGL would only be
// Mesa's software rasterizer, which is slower than our own scaler and costs a large library.
bool HasRenderNode() {
  for (int i = 128; i < 136; ++i)
    if (std::FILE* f = std::fopen(("/dev/dri/renderD" + std::to_string(i)).c_str(), "rb")) {
      std::fclose(f);
      return true;
    }
  return false;
}

// True when the renderer draws through OpenGL on a software rasterizer.
bool RendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const char* name = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
  return !name || std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software");
}

PixelMasks AskedLayout() {
  const char* layout = SDL_getenv("TESSARO_PIXEL_LAYOUT");
  if (layout && std::strcmp(layout, "555") == 0) return PixelMasks{0x7C00, 0x03E0, 0x001F};
  return PixelMasks{};
}

// The largest box of the table's shape centred in a w x h window.
PresentRect FitTable(int w, int h) {
  if (static_cast<int64_t>(w) * kScreenHeight > static_cast<int64_t>(h) * kScreenWidth) {
    const int bw = std::max(1, h * kScreenWidth / kScreenHeight);
    return PresentRect{(w - bw) / 2, 0, bw, h};
  }
  const int bh = std::max(1, w * kScreenHeight / kScreenWidth);
  return PresentRect{0, (h - bh) / 2, w, bh};
}
}  // namespace

PresentPath SdlBackend::ChoosePath() const {
  const char* asked = SDL_getenv("TESSARO_PRESENT");
  if (asked && std::strcmp(asked, "gpu") == 0) return PresentPath::Gpu;
  if (asked && std::strcmp(asked, "surface") == 0) return PresentPath::Surface;
  return HasRenderNode() ? PresentPath::Gpu : PresentPath::Surface;
}

bool SdlBackend::MakeRenderer(bool hardwareOnly) {
  renderer_ = SDL_CreateRenderer(window_, -1, hardwareOnly ? SDL_RENDERER_ACCELERATED : 0);
  if (!renderer_) return false;
  if (hardwareOnly && RendersInSoftware(renderer_)) return false;
  const uint32_t format = AskedLayout().red == 0x7C00 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
  texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (!texture_) return false;
  uint32_t actual = 0;
  int bpp = 0;
  uint32_t r = 0, g = 0, b = 0, a = 0;
  if (SDL_QueryTexture(texture_, &actual, nullptr, nullptr, nullptr) != 0 ||
      !SDL_PixelFormatEnumToMasks(actual, &bpp, &r, &g, &b, &a) || bpp > 16 || bpp < 15)
    return false;
  masks_ = PixelMasks{static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b)};
  // The table keeps its shape on any screen (ClassicBox); the desktop's mode stays as it is. No
  // logical size: pointer positions arrive in window pixels, which the window frame needs too.
  path_ = PresentPath::Gpu;
  tracker_.Reset();
  return true;
}

bool SdlBackend::MakeSurface() {
  // Straight to the window through shared memory, not through a texture of a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  surface_ = SDL_GetWindowSurface(window_);
  if (!surface_) return false;
  const SDL_PixelFormat* f = surface_->format;
  if ((f->BytesPerPixel != 2 && f->BytesPerPixel != 4) || f->Rloss > 3 || f->Gloss > 3 || f->Bloss > 3) {
    surface_ = nullptr;
    return false;
  }
  SurfaceLayout layout;
  layout.bytesPerPixel = f->BytesPerPixel;
  layout.redShift = f->Rshift, layout.greenShift = f->Gshift, layout.blueShift = f->Bshift;
  layout.redBits = 8 - f->Rloss, layout.greenBits = 8 - f->Gloss, layout.blueBits = 8 - f->Bloss;
  layout.opaque = f->Amask;
  const PresentRect box = FitTable(surface_->w, surface_->h);
  // Whole multiples stay sharp; any other size is blended.
  const bool whole = box.w % kScreenWidth == 0 && box.h % kScreenHeight == 0;
  masks_ = AskedLayout();
  scaler_.Configure(masks_, layout, box, whole ? ScaleFilter::Nearest : ScaleFilter::Smooth);
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  pushWhole_ = true;
  path_ = PresentPath::Surface;
  return true;
}

bool SdlBackend::OpenPresenter(PixelMasks& masks) {
  if (!videoReady_ || !window_) return false;
  if (path_ == PresentPath::None) {
    const PresentPath want = ChoosePath();
    bool made = false;
    if (want == PresentPath::Gpu) {
      made = MakeRenderer(!SDL_getenv("TESSARO_PRESENT"));
      if (!made) ClosePresenter();
    }
    if (!made) made = MakeSurface();
    if (!made && want == PresentPath::Surface) {
      ClosePresenter();
      made = MakeRenderer(false);
    }
    if (!made) {
      std::fprintf(stderr, "tessaro: SDL: %s\n", SDL_GetError());
      ClosePresenter();
      return false;
    }
    tracker_.Reset();
  }
  if (const char* path = SDL_getenv("TESSARO_PRESENT_LOG"); path && !log_) log_ = std::fopen(path, "a");
  masks = masks_;
  return true;
}

void SdlBackend::ClosePresenter() {
  if (windowTexture_) SDL_DestroyTexture(windowTexture_);
  windowTexture_ = nullptr;
  textureW_ = textureH_ = 0;
  windowValid_ = false;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  surface_ = nullptr;  // the window keeps it
  path_ = PresentPath::None;
  refreshMs_ = 0;  // the window may be on another display when it comes back
  tracker_.Reset();
}

PresentRect SdlBackend::ClassicBox() const {
  if (path_ == PresentPath::Surface) return scaler_.Box();
  int w = windowW_, h = windowH_;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return FitTable(w, h);
}

void SdlBackend::Redraw() {
  if (windowFrame_ ? !windowValid_ : !tracker_.Kept()) return;
  if (path_ == PresentPath::Surface) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (windowFrame_) {
    const SDL_Rect whole{0, 0, textureW_, textureH_};
    SDL_RenderCopy(renderer_, windowTexture_, nullptr, &whole);
  } else {
    const PresentRect b = ClassicBox();
    const SDL_Rect box{b.x, b.y, b.w, b.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &box);
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::NoteShown(size_t rects) {
  if (rects > 0) ++shownFrames_;
  if (!log_) return;
  // Wall-clock time, so that a script can measure from the moment it started the game.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // The frame's width tells the 800 x 600 frame from one of the window's own size.
  const int width = windowFrame_ ? frameW_ : kScreenWidth;
  std::fprintf(log_, "%lld.%09ld %zu %d\n", static_cast<long long>(now.tv_sec), now.tv_nsec, rects, width);
  // The first frame and the first of another width at once (a script waits for them), then twice
  // a second: a write every tick would be most of what an idle game costs.
  const int64_t ms = int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
  if (logFlushedMs_ == 0 || ms - logFlushedMs_ >= 500 || width != loggedWidth_) {
    loggedWidth_ = width;
    std::fflush(log_);
    logFlushedMs_ = ms;
  }
}

void SdlBackend::PushSurface(const uint16_t* pixels, const std::vector<PresentRect>& changed) {
  pushed_.clear();
  for (const PresentRect& r : changed) {
    const PresentRect d = scaler_.Scale(pixels, r, static_cast<uint8_t*>(surface_->pixels), surface_->pitch);
    if (d.w > 0) pushed_.push_back(SDL_Rect{d.x, d.y, d.w, d.h});
  }
  if (pushWhole_) pushed_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
  if (pushed_.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(window_, pushed_.data(), static_cast<int>(pushed_.size())) != 0) {
    tracker_.Reset();  // try the whole frame next time
    return;
  }
  pushWhole_ = false;
  NoteShown(pushed_.size());
}

void SdlBackend::PushTexture(const uint16_t* pixels, const std::vector<PresentRect>& changed) {
  for (const PresentRect& r : changed) {
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    const size_t offset = static_cast<size_t>(r.y) * kScreenWidth + static_cast<size_t>(r.x);
    if (SDL_UpdateTexture(texture_, &rect, pixels + offset, static_cast<int>(kRowBytes)) != 0) {
      tracker_.Reset();
      return;
    }
  }
  Redraw();
  NoteShown(changed.size());
}

void SdlBackend::LeaveWindowFrame() {
  windowFrame_ = false;
  windowValid_ = false;
  tracker_.Reset();
  if (path_ == PresentPath::Surface && surface_) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    pushWhole_ = true;
  }
}

void SdlBackend::Present(const uint16_t* pixels, const FrameChanges* changes) {
  if (!pixels || path_ == PresentPath::None) return;
  if (windowFrame_) LeaveWindowFrame();
  const std::vector<PresentRect>& changed = tracker_.Update(pixels, changes);
  if (changed.empty()) {  // nothing changed: nothing to scale, push or show
    if (log_) NoteShown(0);
    return;
  }
  if (path_ == PresentPath::Surface)
    PushSurface(pixels, changed);
  else if (texture_)
    PushTexture(pixels, changed);
}

void SdlBackend::ToTable(int& x, int& y) const {
  if (windowFrame_) {
    WindowToTable(PlaceTable(windowW_, windowH_), x, y, x, y);
    return;
  }
  if (path_ == PresentPath::None) return;
  const PresentRect box = ClassicBox();
  x = static_cast<int>((static_cast<int64_t>(x) - box.x) * kScreenWidth / box.w);
  y = static_cast<int>((static_cast<int64_t>(y) - box.y) * kScreenHeight / box.h);
}

void SdlBackend::PostPointer(EventType type, MouseButton button, int wx, int wy) {
  // A drag that leaves the window still reports; it is held at the window's edge.
  wx = std::clamp(wx, 0, std::max(windowW_, 1) - 1);
  wy = std::clamp(wy, 0, std::max(windowH_, 1) - 1);
  int x = wx, y = wy;
  ToTable(x, y);
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  // A button acts where the last move left the pointer, so the move goes first when it is needed
  // (at window pixels too while window frames are shown: the large table tells them apart).
  const bool moved = x != lastX_ || y != lastY_ || (windowFrame_ && (wx != lastWX_ || wy != lastWY_));
  if (type != EventType::PointerMove && moved) queue_.Post(Event::Move(x, y).InWindow(wx, wy));
  lastX_ = x;
  lastY_ = y;
  lastWX_ = wx;
  lastWY_ = wy;
  queue_.Post(Event{type, x, y, button}.InWindow(wx, wy));
}

// Mouse positions arrive in window pixels on the surface path and already mapped to the table by
// the renderer's logical size on the other; outside the table they are clamped to its edge.
void SdlBackend::Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      PostPointer(EventType::PointerMove, MouseButton::Left, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const EventType type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
      if (e.button.button == SDL_BUTTON_LEFT)
        PostPointer(type, MouseButton::Left, e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_RIGHT)
        PostPointer(type, MouseButton::Right, e.button.x, e.button.y);
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        PostPointer(type, MouseButton::Middle, e.button.x, e.button.y);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      queue_.Post(Event::Turn(notches, lastX_, lastY_).InWindow(lastWX_, lastWY_));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key k = GameKey(e.key.keysym);
      // F11 and Alt+Enter switch between full screen and a window; the game sees neither.
      if (e.type == SDL_KEYDOWN && !e.key.repeat &&
          (k == Key::F11 || (k == Key::Return && (e.key.keysym.mod & KMOD_ALT) != 0)))
        ToggleFullScreen();
      // Alt, its combinations (Alt+F4 among them) and F10 belong to the window system: the
      // window is closed only by the game itself or by the close button.
      if (k == Key::None || k == Key::Alt || k == Key::F10 || k == Key::F11 || (e.key.keysym.mod & KMOD_ALT) != 0)
        break;
      const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      queue_.Post(e.type == SDL_KEYDOWN ? Event::Pressed(k, shift) : Event::Released(k, shift));
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          queue_.Post(Event::Of(EventType::Close));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (focused_) {
            focused_ = false;
            queue_.Post(Event::Of(EventType::FocusLost));
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!focused_) {
            focused_ = true;
            queue_.Post(Event::Of(EventType::FocusGained));
          }
          break;
        case SDL_WINDOWEVENT_RESIZED:
          NoteWindowSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Redraw();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          NoteWindowSize();
          if (windowFrame_) {
            // The frame on screen is of the old size: the game draws one of the new size.
            windowValid_ = false;
            if (path_ == PresentPath::Surface && !MakeSurface()) ClosePresenter();
            if (path_ == PresentPath::Gpu) Redraw();
          } else if (path_ == PresentPath::Surface) {
            // The window has a new surface: scale the frame on screen into it at the new size.
            std::vector<uint16_t> frame;
            if (const uint16_t* kept = tracker_.Kept()) frame.assign(kept, kept + kFramePixels);
            if (!MakeSurface()) {
              ClosePresenter();
              break;
            }
            tracker_.Reset();
            if (!frame.empty()) Present(frame.data(), nullptr);
          } else {
            Redraw();
          }
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      // The textures' contents are gone: the next frame is uploaded whole.
      tracker_.Reset();
      windowValid_ = false;
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (path_ != PresentPath::Gpu) break;
      ClosePresenter();
      if (!MakeRenderer(false)) ClosePresenter();
      break;
    case SDL_QUIT:
      // Only a signal or the session's end gets here (the close button is the window event).
      sessionEnded_ = true;
      break;
    default:
      break;
  }
}

void SdlBackend::NoteWindowSize() {
  int w = 0, h = 0;
  WindowSize(w, h);
  if (w == windowW_ && h == windowH_) return;
  windowW_ = w;
  windowH_ = h;
  queue_.Post(Event::Resized(w, h));
}

void SdlBackend::WindowSize(int& w, int& h) {
  w = kScreenWidth;
  h = kScreenHeight;
  if (!window_) return;
  // Pixels, not the desktop's points: the frame is drawn at 1:1.
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void SdlBackend::ToggleFullScreen() {
  if (!window_) return;
  SDL_Rect bounds;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
  // Without a window manager nobody acts on the full-screen request (see CreateMainWindow): the
  // window is made to cover the screen itself.
  const bool managed = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0 || HasWindowManager();
  if (!fullScreen_) {
    SDL_SetWindowBordered(window_, SDL_FALSE);
    if (managed) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    // The largest whole multiple of the table that fits, as a window starts.
    const int scale = std::max(1, std::min((bounds.w * 9 / 10) / kScreenWidth, (bounds.h * 9 / 10) / kScreenHeight));
    SDL_SetWindowSize(window_, kScreenWidth * scale, kScreenHeight * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  }
  fullScreen_ = !fullScreen_;
}

void SdlBackend::CopyToSurface(const uint32_t* pixels, int w, int h, const std::vector<PresentRect>& boxes) {
  pushed_.clear();
  const SDL_PixelFormat* f = surface_->format;
  // The window surface of X is almost always 0x00RRGGBB: rows are copied as they are.
  const bool same = f->BytesPerPixel == 4 && f->Rshift == 16 && f->Gshift == 8 && f->Bshift == 0 &&
                    f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
  auto* base = static_cast<uint8_t*>(surface_->pixels);
  for (const PresentRect& r : boxes) {
    const int x0 = r.x, y0 = r.y;
    const int x1 = std::min({r.x + r.w, w, surface_->w}), y1 = std::min({r.y + r.h, h, surface_->h});
    if (x1 <= x0 || y1 <= y0) continue;
    for (int y = y0; y < y1; ++y) {
      const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) + x0;
      uint8_t* row = base + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch);
      if (same) {
        std::memcpy(row + static_cast<size_t>(x0) * 4, src, static_cast<size_t>(x1 - x0) * 4);
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = src[x - x0];
        const uint32_t v = SDL_MapRGB(f, static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
        if (f->BytesPerPixel == 4)
          std::memcpy(row + static_cast<size_t>(x) * 4, &v, 4);
        else {
          const uint16_t v16 = static_cast<uint16_t>(v);
          std::memcpy(row + static_cast<size_t>(x) * 2, &v16, 2);
        }
      }
    }
    pushed_.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  }
}

bool SdlBackend::UploadWindowTexture(const uint32_t* pixels, int w, const std::vector<PresentRect>& boxes) {
  for (const PresentRect& r : boxes) {
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    const size_t offset = static_cast<size_t>(r.y) * static_cast<size_t>(w) + static_cast<size_t>(r.x);
    if (SDL_UpdateTexture(windowTexture_, &rect, pixels + offset, w * 4) != 0) return false;
  }
  return true;
}

void SdlBackend::PresentWindow(const uint32_t* pixels, int w, int h, const FrameChanges* changes) {
  if (!pixels || w < 1 || h < 1 || path_ == PresentPath::None) return;
  // The changes are told against the window frame on screen; after anything else the frame goes whole.
  bool trusted = changes && windowFrame_ && windowValid_ && w == frameW_ && h == frameH_;
  if (!windowFrame_) {
    windowFrame_ = true;
    tracker_.Reset();  // the classic frame on screen is gone
  }
  if (path_ == PresentPath::Gpu && (!windowTexture_ || textureW_ != w || textureH_ != h)) {
    if (windowTexture_) SDL_DestroyTexture(windowTexture_);
    windowTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    textureW_ = windowTexture_ ? w : 0;
    textureH_ = windowTexture_ ? h : 0;
    trusted = false;
    if (!windowTexture_) {
      windowValid_ = false;
      return;
    }
  }
  boxes_.clear();
  if (trusted) {
    for (size_t i = 0; i < changes->count; ++i) {
      const PresentRect& r = changes->rects[i];
      const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
      const int x1 = std::min(r.x + std::max(r.w, 0), w), y1 = std::min(r.y + std::max(r.h, 0), h);
      if (x1 > x0 && y1 > y0) boxes_.push_back(PresentRect{x0, y0, x1 - x0, y1 - y0});
    }
  } else {
    boxes_.push_back(PresentRect{0, 0, w, h});
  }
  frameW_ = w;
  frameH_ = h;
  if (boxes_.empty()) {  // nothing changed: nothing to copy or show
    if (log_) NoteShown(0);
    return;
  }
  if (path_ == PresentPath::Surface) {
    if (!surface_) return;
    // A frame of another size than the window leaves parts of the surface that nothing covers.
    if (!trusted && (w != surface_->w || h != surface_->h))
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    CopyToSurface(pixels, w, h, boxes_);
    if (!trusted) pushed_.assign(1, SDL_Rect{0, 0, surface_->w, surface_->h});
    windowValid_ = !pushed_.empty() &&
                   SDL_UpdateWindowSurfaceRects(window_, pushed_.data(), static_cast<int>(pushed_.size())) == 0;
    if (windowValid_) NoteShown(pushed_.size());
    return;
  }
  windowValid_ = UploadWindowTexture(pixels, w, boxes_);
  if (!windowValid_) return;
  Redraw();
  NoteShown(boxes_.size());
}
