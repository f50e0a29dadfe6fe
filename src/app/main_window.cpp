// Start-up, the event loop that routes input to the active screen, and the window's end.
#include "app/main_window.h"

#include <cstdio>
#include <string>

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
#include "ui/main_menu.h"
#include "ui/photo_import_screen.h"

namespace {
constexpr const char* kTitle = "Tessaro";
constexpr const char* kInitFailure = "DirectDraw Init FAILED";

void ShutdownGame() {
  SoundSystem::ReleaseAll();
  TheApp().Shutdown();
}

void StartFrameTimer() { Platform().StartFrameTimer(kFramePeriodMs); }
void StopFrameTimer() { Platform().StopFrameTimer(); }

void ShowInitFailure() {
  Platform().MessageBox(kInitFailure, kTitle);
  CloseMainWindow();
}

void StartGame() {
  SoundSystem::Init();
  SetLibrary(new PackLibrary(ExeDirectory, DataDirectory));
  PuzzleApp& app = TheApp();
  app.Init();
  // The options the player chose last time; a missing or damaged file leaves the defaults.
  ReadSettingsFile(SettingsPath(DataDirectory), app.settings);
  if (KeepPuzzles) app.resume.Enable(DataDirectory);
  // A kept puzzle comes back under the menu, as if Menu had been pressed (the table is drawn
  // first, so the menu's thumbnail shows it).
  if (app.resume.Restore(app)) app.DrawTable();
  app.EnterMainMenu();
  BeginPhotoImport(app);
  StartFrameTimer();
  Platform().SetCursor(ArrowCursor);
}
}  // namespace

bool KeepPuzzles = false;

bool InitApplication(const char* exeDirectory, int64_t seed, const char* dataDirectory) {
  if (!SetDataFolders(exeDirectory, dataDirectory)) {
    std::fprintf(stderr, "tessaro: the game's folder has a path too long to use (at most %zu bytes): %s %s\n",
                 sizeof ExeDirectory - 1, exeDirectory, dataDirectory ? dataDirectory : "");
    return false;
  }
  TheApp().window = WindowState{};
  SeedRandom(seed >= 0 ? static_cast<uint32_t>(seed) : TimeSeconds());
  if (!Platform().CreateMainWindow(kTitle)) {
    std::fprintf(stderr, "tessaro: cannot create the game window\n");
    return false;
  }
  Platform().ShowCursor(true);
  if (TheDisplay().Init() != 1) {
    std::fprintf(stderr, "tessaro: no display to show the game on (is an X server running?)\n");
    ShowInitFailure();
    return false;
  }
  StartGame();
  return true;
}

namespace {
// The loop's own events (focus, close) and the rest for the active screen. While the display is
// lost no screen sees anything and the pointer position stays as it was.
void Route(PuzzleApp& app, const Event& e) {
  WindowState& w = app.window;
  switch (e.type) {
    case EventType::FocusGained:
      w.displayLost = TheDisplay().BackPixels() ? TheDisplay().Init() != 1 : false;
      return;
    case EventType::FocusLost:
      // No release will come for a button held now: a drag ends here.
      if (app.screen() == Screen::Play) app.table.ReleasePointer(app);
      app.resume.WriteNow(app);
      w.displayLost = true;
      TheDisplay().Release();
      return;
    case EventType::Close:
      // The window manager's close button while a puzzle lies on the table asks first, as Escape
      // does; otherwise the game ends.
      if (!w.displayLost && CloseNeedsConfirmation(app))
        OpenExitConfirmation(app);
      else
        app.RequestClose();
      return;
    case EventType::PointerMove:
      if (!w.displayLost) {
        w.pointerX = e.x;
        w.pointerY = e.y;
      }
      break;
    default:
      break;
  }
  if (!w.displayLost) RunScreen(app, ScreenInput{e, w.pointerX, w.pointerY});
  if (e.type == EventType::Tick) app.resume.Tick(app);
}

// Routes one event; a screen that asked to end the game has its window closed right after.
void Handle(PuzzleApp& app, const Event& e) {
  Route(app, e);
  if (app.window.closeRequested) CloseMainWindow();
}
}  // namespace

int RunEventLoop() {
  PuzzleApp& app = TheApp();
  Event e;
  while (Platform().HasMainWindow() && Platform().WaitEvent(e)) Handle(app, e);
  // The session ended (a signal, the end of the desktop session): the window goes as if closed.
  CloseMainWindow();
  return 0;
}

bool ProcessPendingEvents() {
  PuzzleApp& app = TheApp();
  Event e;
  while (Platform().HasMainWindow() && Platform().EventPending()) {
    if (!Platform().WaitEvent(e)) {
      CloseMainWindow();
      break;
    }
    Handle(app, e);
  }
  return Platform().HasMainWindow();
}

void CloseMainWindow() {
  if (!Platform().HasMainWindow()) return;
  PuzzleApp& app = TheApp();
  app.resume.WriteNow(app);
  StopFrameTimer();
  ShutdownGame();
  Platform().DestroyMainWindow();
}

void ExitApplication() {
  TheDisplay().Release();
  DestroyApp();
  delete Library();
  SetLibrary(nullptr);
  SoundSystem::Shutdown();
  FilePool::CloseAll();
}
