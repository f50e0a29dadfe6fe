// The SDL backend on SDL's offscreen driver: when a driver without a screen counts as a display,
// the presenter's layouts and change detection, event translation, and the frame timer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {
class SdlOffscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TESSARO_PIXEL_LAYOUT");
    SoftwareRendering();
  }
  // SDL's own software renderer: the GL drivers behind the offscreen one leak at exit, which a
  // leak-checking build would report against these tests. SDL forgets hints when it quits.
  static void SoftwareRendering() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Everything pending after the pushed events, as the game's loop takes it.
  std::vector<Event> Drain(SdlBackend& b) {
    std::vector<Event> got;
    Event e;
    while (b.EventPending() && b.WaitEvent(e)) got.push_back(e);
    return got;
  }
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  SDL_Event Key(uint32_t type, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    return e;
  }
};
}  // namespace

TEST_F(SdlOffscreen, DriverWithoutScreenIsNoDisplayUnlessAskedForByName) {
  unsetenv("SDL_VIDEODRIVER");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // what SDL falls back to without an X server
  SdlBackend backend(false);
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));  // a stand-in that gets only ticks
  EXPECT_EQ(backend.Window(), nullptr);
  PixelMasks masks;
  EXPECT_FALSE(backend.OpenPresenter(masks));
  backend.MessageBox("DirectDraw Init FAILED", "Tessaro");  // stderr only; must not hang
  Event e;
  EXPECT_FALSE(backend.WaitEvent(e));  // no timer and nothing else to wait for: no hang either
  backend.StartFrameTimer(10);
  ASSERT_TRUE(backend.WaitEvent(e));
  EXPECT_EQ(e.type, EventType::Tick);
  backend.DestroyMainWindow();
  EXPECT_FALSE(backend.HasMainWindow());
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}

TEST_F(SdlOffscreen, PresenterReportsTheLayoutOnEitherPath) {
  struct Case {
    const char* layout;
    PixelMasks masks;
  } cases[] = {{nullptr, {0xF800, 0x07E0, 0x001F}}, {"555", {0x7C00, 0x03E0, 0x001F}}};
  for (const char* path : {"surface", "gpu"})
    for (const Case& c : cases) {
      SCOPED_TRACE(path);
      setenv("TESSARO_PRESENT", path, 1);
      if (c.layout) setenv("TESSARO_PIXEL_LAYOUT", c.layout, 1);
      SoftwareRendering();
      SdlBackend backend(true);
      ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
      PixelMasks masks;
      ASSERT_TRUE(backend.OpenPresenter(masks));
      EXPECT_EQ(backend.Path(), path[0] == 's' ? PresentPath::Surface : PresentPath::Gpu);
      EXPECT_EQ(masks.red, c.masks.red);
      EXPECT_EQ(masks.green, c.masks.green);
      EXPECT_EQ(masks.blue, c.masks.blue);
      backend.DestroyMainWindow();
      unsetenv("TESSARO_PIXEL_LAYOUT");
    }
  unsetenv("TESSARO_PRESENT");
}

// The window surface after a present, at a window point.
uint32_t SurfaceRgb(SDL_Window* window, int x, int y) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  uint8_t r, g, b;
  SDL_GetRGB(pixel, s->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

TEST_F(SdlOffscreen, SurfaceFollowsTheWindowSizeAndMapsThePointerToTheTable) {
  setenv("TESSARO_PRESENT", "surface", 1);
  SdlBackend backend(true);
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
  PixelMasks masks;
  ASSERT_TRUE(backend.OpenPresenter(masks));
  std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0x001F);  // blue
  frame[0] = 0xF800;                                                   // red corner
  backend.Present(frame.data(), nullptr);
  // Twice as wide as the table's shape: black bars left and right of a 1000 x 750 table.
  SDL_SetWindowSize(backend.Window(), 1500, 750);
  const std::vector<Event> resized = Drain(backend);
  EXPECT_EQ(std::count(resized.begin(), resized.end(), Event::Resized(1500, 750)), 1);
  int w = 0, h = 0;
  backend.WindowSize(w, h);
  EXPECT_EQ(w * 10000 + h, 1500 * 10000 + 750);
  EXPECT_EQ(backend.ShownFrames(), 2);  // the frame on screen, scaled again at once
  EXPECT_EQ(SurfaceRgb(backend.Window(), 100, 375), 0u);
  EXPECT_EQ(SurfaceRgb(backend.Window(), 250, 0), 0xFF0000u);
  EXPECT_EQ(SurfaceRgb(backend.Window(), 750, 375), 0x0000FFu);

  const uint32_t id = SDL_GetWindowID(backend.Window());
  struct Point {
    int wx, wy, tx, ty;
  } points[] = {{250, 0, 0, 0}, {750, 375, 400, 300}, {1249, 749, 799, 599}, {10, 10, 0, 8}, {1400, 700, 799, 560}};
  for (const Point& p : points) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = p.wx;
    e.motion.y = p.wy;
    Push(e);
    // The table point under the pointer, and the window pixel itself.
    EXPECT_EQ(Drain(backend), std::vector<Event>{Event::Move(p.tx, p.ty).InWindow(p.wx, p.wy)}) << p.wx << "," << p.wy;
  }
  unsetenv("TESSARO_PRESENT");
}

TEST_F(SdlOffscreen, FullScreenUnlessWindowed) {
  for (bool windowed : {false, true}) {
    SdlBackend backend(windowed);
    ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
    ASSERT_NE(backend.Window(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(backend.Window()), "Tessaro");
    EXPECT_EQ((SDL_GetWindowFlags(backend.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
              !windowed);
    backend.DestroyMainWindow();
  }
}

TEST_F(SdlOffscreen, OnlyChangedFramesAreShownOnEitherPath) {
  for (const char* path : {"surface", "gpu"}) {
    SCOPED_TRACE(path);
    setenv("TESSARO_PRESENT", path, 1);
    SoftwareRendering();
    SdlBackend backend(true);
    ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
    PixelMasks masks;
    ASSERT_TRUE(backend.OpenPresenter(masks));
    std::vector<uint16_t> frame(kScreenWidth * kScreenHeight, 0x1234);
    backend.Present(frame.data(), nullptr);
    backend.Present(frame.data(), nullptr);
    EXPECT_EQ(backend.ShownFrames(), 1);
    frame[kScreenWidth * 300 + 5] = 0xFFFF;
    backend.Present(frame.data(), nullptr);
    backend.Present(frame.data(), nullptr);
    EXPECT_EQ(backend.ShownFrames(), 2);
    if (path[0] == 's') {
      EXPECT_EQ(SurfaceRgb(backend.Window(), 5, 300), 0xFFFFFFu);
    }
    backend.ClosePresenter();  // focus lost: the next presenter shows the frame again
    ASSERT_TRUE(backend.OpenPresenter(masks));
    backend.Present(frame.data(), nullptr);
    EXPECT_EQ(backend.ShownFrames(), 3);
  }
  unsetenv("TESSARO_PRESENT");
}

// What the window shows at a pixel: the surface's, or the renderer's (SDL's software renderer).
uint32_t ShownRgb(SDL_Window* window, bool surface, int x, int y) {
  if (surface) return SurfaceRgb(window, x, y);
  uint32_t pixel = 0;
  const SDL_Rect one{x, y, 1, 1};
  if (SDL_RenderReadPixels(SDL_GetRenderer(window), &one, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0) return 0xDEAD;
  return pixel & 0xFFFFFF;
}

TEST_F(SdlOffscreen, WindowFramesShowAtOneToOneOnlyWhereTheyChangedOnEitherPath) {
  for (const char* path : {"surface", "gpu"}) {
    SCOPED_TRACE(path);
    const bool surface = path[0] == 's';
    setenv("TESSARO_PRESENT", path, 1);
    SoftwareRendering();
    SdlBackend backend(true);
    ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
    PixelMasks masks;
    ASSERT_TRUE(backend.OpenPresenter(masks));
    SDL_SetWindowSize(backend.Window(), 1000, 700);
    Drain(backend);
    constexpr int kW = 1000, kH = 700;
    std::vector<uint32_t> frame(kW * kH, 0xFF102030);
    frame[5 * kW + 7] = 0xFFFF0000;
    backend.PresentWindow(frame.data(), kW, kH, nullptr);
    EXPECT_EQ(backend.ShownFrames(), 1);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 7, 5), 0xFF0000u);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 999, 699), 0x102030u);
    const FrameChanges none{};
    backend.PresentWindow(frame.data(), kW, kH, &none);
    EXPECT_EQ(backend.ShownFrames(), 1);  // nothing changed: nothing copied, nothing shown
    frame[699 * kW + 999] = 0xFF00FF00;
    const PresentRect corner{990, 690, 10, 10};
    const FrameChanges changed{&corner, 1};
    backend.PresentWindow(frame.data(), kW, kH, &changed);
    EXPECT_EQ(backend.ShownFrames(), 2);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 999, 699), 0x00FF00u);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 7, 5), 0xFF0000u);

    // While window frames show, the table point is where the art lies (1:1, centred at 100, 50).
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(backend.Window());
    e.motion.x = 103;
    e.motion.y = 52;
    Push(e);
    EXPECT_EQ(Drain(backend), std::vector<Event>{Event::Move(3, 2).InWindow(103, 52)});
    // The classic frame again: whole, scaled to the window as before (933 x 700 from 33, 0).
    std::vector<uint16_t> classic(kScreenWidth * kScreenHeight, 0x001F);
    backend.Present(classic.data(), nullptr);
    EXPECT_EQ(backend.ShownFrames(), 3);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 999, 699), 0u);
    EXPECT_EQ(ShownRgb(backend.Window(), surface, 500, 350), 0x0000FFu);
    e.motion.x = 33 + 466;
    e.motion.y = 350;
    Push(e);
    EXPECT_EQ(Drain(backend), std::vector<Event>{Event::Move(399, 300).InWindow(499, 350)});
  }
  unsetenv("TESSARO_PRESENT");
}

TEST_F(SdlOffscreen, F11AndAltEnterSwitchFullScreenAndNeverReachTheGame) {
  SdlBackend backend(true);
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
  Drain(backend);
  EXPECT_FALSE(backend.FullScreen());
  Push(Key(SDL_KEYDOWN, SDLK_F11));
  Push(Key(SDL_KEYUP, SDLK_F11));
  Drain(backend);
  EXPECT_TRUE(backend.FullScreen());
  Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  Push(Key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
  Push(Key(SDL_KEYDOWN, SDLK_RETURN));  // Enter alone is the game's
  const std::vector<Event> got = Drain(backend);
  EXPECT_FALSE(backend.FullScreen());
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Event& e) { return e.key != Key::None; }), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), Event::Pressed(Key::Return)), 1);
}

TEST_F(SdlOffscreen, EventsBecomeTheGamesEvents) {
  SdlBackend backend(true);  // an 800 x 600 window: window pixels are table pixels
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
  PixelMasks masks;
  ASSERT_TRUE(backend.OpenPresenter(masks));
  const uint32_t id = SDL_GetWindowID(backend.Window());
  Drain(backend);  // whatever the window's creation queued

  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = id;
  e.motion.x = 5000;
  e.motion.y = -20;
  Push(e);
  EXPECT_EQ(Drain(backend), std::vector<Event>{Event::Move(799, 0)});  // clamped to the table

  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 10;
  e.button.y = 20;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  Push(e);  // same place: no move before it
  e.button.button = SDL_BUTTON_MIDDLE;
  Push(e);  // not a button the game knows
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = id;
  e.wheel.y = -2;
  Push(e);  // toward the player, where the pointer is
  Push(Key(SDL_KEYDOWN, SDLK_a));
  Push(Key(SDL_KEYUP, SDLK_ESCAPE));
  Push(Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT));
  Push(Key(SDL_KEYDOWN, SDLK_F10));
  Push(Key(SDL_KEYDOWN, SDLK_KP_5));
  Push(Key(SDL_KEYDOWN, SDLK_7));
  Push(Key(SDL_KEYDOWN, SDLK_F12));
  Push(Key(SDL_KEYDOWN, SDLK_TAB, KMOD_RSHIFT));  // Shift+Tab steps the menus' focus back
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);

  // Alt+F4 and F10 are the window system's; the keypad's 5 is no key the game has.
  const std::vector<Event> expected = {
      Event::Move(10, 20),         Event::Down(MouseButton::Left, 10, 20), Event::Up(MouseButton::Left, 10, 20),
      Event::Turn(-2, 10, 20),     Event::Pressed(Key::A),                 Event::Released(Key::Escape),
      Event::Pressed(Key::Digit7), Event::Pressed(Key::F12),              Event::Pressed(Key::Tab, true),
      Event::Of(EventType::Close),
  };
  EXPECT_EQ(Drain(backend), expected);
  EXPECT_TRUE(backend.HasMainWindow());  // Close is only asked for; the game decides

  // The session's end (a signal) ends the stream of events.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  Push(e);
  Event got;
  EXPECT_FALSE(backend.WaitEvent(got));
}

TEST_F(SdlOffscreen, FocusChangesArriveOnlyWhenTheyChange) {
  SdlBackend backend(true);
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
  Drain(backend);
  const uint32_t id = SDL_GetWindowID(backend.Window());
  for (uint8_t ev : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST,
                     SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = ev;
    Push(e);
  }
  const std::vector<Event> expected = {Event::Of(EventType::FocusLost), Event::Of(EventType::FocusGained)};
  EXPECT_EQ(Drain(backend), expected);
}

TEST_F(SdlOffscreen, TimerTicksAtOnceThenAfterEachPeriodAndNeverDoubles) {
  SdlBackend backend(true);
  ASSERT_TRUE(backend.CreateMainWindow("Tessaro"));
  Drain(backend);
  backend.StartFrameTimer(30);
  Event e;
  ASSERT_TRUE(backend.WaitEvent(e));  // the first tick is due at once
  EXPECT_EQ(e.type, EventType::Tick);
  const uint64_t start = SDL_GetTicks64();
  ASSERT_TRUE(backend.WaitEvent(e));  // waits for the next
  EXPECT_EQ(e.type, EventType::Tick);
  EXPECT_GE(SDL_GetTicks64() - start, 29u);

  SDL_Delay(200);  // several periods pass unserved
  Push(Key(SDL_KEYDOWN, SDLK_b));
  const std::vector<Event> expected = {Event::Pressed(Key::B), Event::Of(EventType::Tick)};
  EXPECT_EQ(Drain(backend), expected);  // the key first, then one tick

  backend.StopFrameTimer();
  SDL_Delay(60);
  EXPECT_FALSE(backend.EventPending());
}

TEST_F(SdlOffscreen, AudioOutputOpensAtTheFirstSoundPausesInSilenceAndCloses) {
  SdlBackend backend(true);
  auto* audio = static_cast<SdlAudioDevice*>(backend.Audio());
  static int calls = 0;
  calls = 0;
  auto mix = [](void* user, int16_t* frames, int count) {
    std::fill(frames, frames + 2 * count, int16_t{0});
    ++*static_cast<int*>(user);
  };
  // Calls seen within two seconds, under the device's lock.
  auto waitForCalls = [&](int more) {
    int seen = 0;
    for (const uint64_t start = SDL_GetTicks64(); SDL_GetTicks64() - start < 2000; SDL_Delay(5)) {
      audio->Lock();
      seen = calls;
      audio->Unlock();
      if (seen >= more) break;
    }
    return seen;
  };
  ASSERT_TRUE(audio->Open(mix, &calls));
  EXPECT_TRUE(audio->IsOpen());
  EXPECT_EQ(audio->SampleRate(), 44100);
  EXPECT_FALSE(audio->HasOutput());  // nothing to play yet

  audio->Resume();
  ASSERT_TRUE(audio->Playing());
  EXPECT_GT(waitForCalls(1), 0);

  audio->SetCloseAfter(0);
  audio->Service();
  EXPECT_TRUE(audio->Playing());  // the mixer has not fallen silent
  audio->Silent();
  audio->Service();
  EXPECT_FALSE(audio->Playing());
  EXPECT_TRUE(audio->HasOutput());
  audio->Lock();
  const int paused = calls;
  audio->Unlock();
  SDL_Delay(100);  // a paused output never calls the mixer
  audio->Lock();
  EXPECT_EQ(calls, paused);
  audio->Unlock();
  audio->Service();
  EXPECT_FALSE(audio->HasOutput());  // closed after its silence

  audio->Resume();  // the next sound opens it again
  EXPECT_TRUE(audio->Playing());
  EXPECT_GT(waitForCalls(paused + 1), paused);
  audio->Close();
  EXPECT_FALSE(audio->IsOpen());
  EXPECT_FALSE(audio->HasOutput());
}
