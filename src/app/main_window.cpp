// Start-up, the window procedure that routes messages to the active screen, and the loop.
#include "app/main_window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "gfx/display.h"
#include "pack/file_pool.h"
#include "pack/pack_library.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "save/settings_file.h"
#include "sound/sound_system.h"

namespace {
constexpr const char* kTitle = "Tessaro";
constexpr const char* kInitFailure = "DirectDraw Init FAILED";

// The game object of the running game, made by start-up and ended by ExitApplication. The window
// procedure reaches it here: the platform calls it without a context of its own.
std::unique_ptr<PuzzleApp> routed;

void ShutdownGame(PuzzleApp& app) {
  SoundSystem::ReleaseAll();
  app.Shutdown();
}

void ShowInitFailure() {
  Platform().MessageBox(kInitFailure, kTitle);
  Platform().DestroyMainWindow();
  StopFrameTimer();
}

PuzzleApp* StartGame(std::vector<std::string> photos) {
  SoundSystem::Init();
  SetLibrary(new PackLibrary(ExeDirectory, DataDirectory));
  routed = std::make_unique<PuzzleApp>(ProcessServices());
  PuzzleApp& app = *routed;
  app.Init();
  // The options the player chose last time; a missing or damaged file leaves the defaults.
  ReadSettingsFile(SettingsPath(DataDirectory), app.settings());
  if (KeepPuzzles) app.resume().Enable(DataDirectory);
  // A kept puzzle comes back under the menu, as if Menu had been pressed (the table is drawn
  // first, so the menu's thumbnail shows it).
  if (app.resume().Restore(app)) app.DrawTable();
  app.EnterMainMenu();
  app.photoImport().SetPhotosToOpen(std::move(photos));
  app.photoImport().Begin();
  StartFrameTimer();
  Platform().SetCursor(ArrowCursor);
  return &app;
}
}  // namespace

bool KeepPuzzles = false;

void StartFrameTimer() { Platform().SetTimer(FrameTimer, FramePeriodMs); }
void StopFrameTimer() { Platform().KillTimer(FrameTimer); }

PuzzleApp* InitApplication(const char* exeDirectory, int64_t seed, const char* dataDirectory,
                           std::vector<std::string> photos) {
  if (!SetDataFolders(exeDirectory, dataDirectory)) {
    std::fprintf(stderr, "tessaro: the game's folder has a path too long to use (at most %zu bytes): %s %s\n",
                 sizeof ExeDirectory - 1, exeDirectory, dataDirectory ? dataDirectory : "");
    return nullptr;
  }
  MouseX = MouseY = 0;
  DisplayLost = false;
  SeedRandom(seed >= 0 ? static_cast<uint32_t>(seed) : TimeSeconds());
  if (!Platform().CreateMainWindow(kTitle, MainWndProc)) {
    std::fprintf(stderr, "tessaro: cannot create the game window\n");
    return nullptr;
  }
  Platform().ShowCursor(true);
  if (TheDisplay().Init() != 1) {
    std::fprintf(stderr, "tessaro: no display to show the game on (is an X server running?)\n");
    ShowInitFailure();
    return nullptr;
  }
  return StartGame(std::move(photos));
}

namespace {
void TakeAndDispatch(const Message& m) {
  if (!DisplayLost && m.message == msg::MouseMove) {
    MouseX = static_cast<int32_t>(static_cast<uint32_t>(m.lParam) & 0xFFFF);
    MouseY = static_cast<int32_t>((static_cast<uint32_t>(m.lParam) >> 16) & 0xFFFF);
  }
  Platform().DispatchMessage(m);
}
}  // namespace

int RunMessageLoop() {
  Message m;
  for (;;) {
    if (!Platform().GetMessage(m)) return static_cast<int>(m.wParam);
    TakeAndDispatch(m);
  }
}

bool ProcessPendingMessages(int* exitCode) {
  Message m;
  while (Platform().PeekMessage()) {
    if (!Platform().GetMessage(m)) {
      if (exitCode) *exitCode = static_cast<int>(m.wParam);
      return false;
    }
    TakeAndDispatch(m);
  }
  return true;
}

void ExitApplication() {
  TheDisplay().Release();
  routed.reset();
  delete Library();
  SetLibrary(nullptr);
  SoundSystem::Shutdown();
  FilePool::CloseAll();
}

int32_t MainWndProc(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (!routed) return Platform().DefaultProcessing(message, wParam, lParam);
  PuzzleApp& app = *routed;
  switch (message) {
    case msg::Destroy:
      app.resume().WriteNow(app);
      StopFrameTimer();
      ShutdownGame(app);
      Platform().PostQuitMessage(0);
      break;
    case msg::SetFocus:
      if (TheDisplay().BackPixels())
        DisplayLost = TheDisplay().Init() != 1;
      else
        DisplayLost = false;
      break;
    case msg::KillFocus:
      // No release will come for a button held now: a drag ends here.
      if (app.screen() == Screen::Play) app.play().ReleasePointer(app.table(), app);
      app.resume().WriteNow(app);
      DisplayLost = true;
      TheDisplay().Release();
      break;
    case msg::EraseBackground:
    case msg::SetCursor:
    case msg::SysKeyDown:
    case msg::SysKeyUp:
      return 0;
    case WM_PLAYSCENE:
      app.scenes().Play();
      return 0;
    case msg::Close:
      // The window manager's close button while a puzzle lies on the table asks first, as Escape
      // does; a close posted by a screen (which installs the idle handler first) ends the game.
      if (!DisplayLost && app.CloseNeedsConfirmation()) {
        app.AskToExit();
        return 0;
      }
      if (!DisplayLost) app.Handle(ScreenInput{message, wParam, lParam, MouseX, MouseY});
      break;
    default:
      if (!DisplayLost) app.Handle(ScreenInput{message, wParam, lParam, MouseX, MouseY});
      if (message == msg::Timer) app.resume().Tick(app);
      break;
  }
  return Platform().DefaultProcessing(message, wParam, lParam);
}
