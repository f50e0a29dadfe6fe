// Start-up, the event loop that routes input to the active screen, and the window's end.
#include "app/main_window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "gfx/display.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "save/settings_file.h"

namespace {
constexpr const char* kTitle = "Tessaro";
constexpr const char* kInitFailure = "DirectDraw Init FAILED";

void ShutdownGame(PuzzleApp& app) {
  app.sound().ReleaseAll();
  app.Shutdown();
}

// Before the game object is made: only the window is there to close.
void ShowInitFailure(Backend& backend) {
  backend.MessageBox(kInitFailure, kTitle);
  backend.DestroyMainWindow();
}

std::unique_ptr<PuzzleApp> StartGame(Backend& backend, StartOptions options, uint32_t seed) {
  auto made = std::make_unique<PuzzleApp>(GameServices{std::move(options.folders), &backend});
  PuzzleApp& app = *made;
  if (app.TableDisplay().Init(backend) != 1) {
    std::fprintf(stderr, "tessaro: no display to show the game on (is an X server running?)\n");
    ShowInitFailure(backend);
    return nullptr;
  }
  app.sound().Init(backend.Audio());
  app.random().Seed(seed);
  app.Init();
  const std::string& data = app.folders().data;
  // The options the player chose last time; a missing or damaged file leaves the defaults.
  ReadSettingsFile(SettingsPath(data), app.settings());
  if (options.keepPuzzles) app.resume().Enable(data);
  // A kept puzzle comes back under the menu, as if Menu had been pressed (the table is drawn
  // first, so the menu's thumbnail shows it).
  if (app.resume().Restore(app)) app.DrawTable();
  app.EnterMainMenu();
  app.photoImport().SetPhotosToOpen(std::move(options.photos));
  app.photoImport().SetBackground(options.backgroundPhotos);
  app.photoImport().Begin();
  backend.StartFrameTimer(kFramePeriodMs);
  backend.SetCursor(ArrowCursor);
  return made;
}
}  // namespace

std::unique_ptr<PuzzleApp> InitApplication(Backend& backend, StartOptions options) {
  // The clock is read here, as start-up always did; the game object made below is seeded with it.
  const uint32_t gameSeed = options.seed >= 0 ? static_cast<uint32_t>(options.seed) : TimeSeconds();
  if (!backend.CreateMainWindow(kTitle)) {
    std::fprintf(stderr, "tessaro: cannot create the game window\n");
    return nullptr;
  }
  backend.ShowCursor(true);
  return StartGame(backend, std::move(options), gameSeed);
}

namespace {
// The loop's own events (focus, close) and the rest for the active screen. While the display is
// lost no screen sees anything and the pointer position stays as it was.
void Route(PuzzleApp& app, const Event& e) {
  WindowState& w = app.window();
  switch (e.type) {
    case EventType::FocusGained:
      w.displayLost = app.TableDisplay().BackPixels() ? app.TableDisplay().Init(*app.backend()) != 1 : false;
      return;
    case EventType::FocusLost:
      // No release will come for a button held now: a drag ends here.
      if (app.screen() == Screen::Play) app.play().ReleasePointer(app.table(), app);
      app.resume().WriteNow(app);
      w.displayLost = true;
      app.TableDisplay().Release();
      return;
    case EventType::Close:
      // The window manager's close button while a puzzle lies on the table asks first, as Escape
      // does; otherwise the game ends.
      if (!w.displayLost && app.CloseNeedsConfirmation())
        app.AskToExit();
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
  if (!w.displayLost) app.Handle(ScreenInput{e, w.pointerX, w.pointerY});
  if (e.type == EventType::Tick) {
    app.resume().Tick(app);
    // The background conversion waits while anything is dragged or moves on its own.
    const PlayController& play = app.play();
    const bool busy = app.table().Animating() || play.Dragging() || play.RubberBanding() || play.MovingSelection() ||
                      play.TrayTracking() || app.screen() == Screen::Scene || app.screen() == Screen::PhotoImport;
    app.photoImport().Pump(!busy && !w.displayLost);
  }
}

// Routes one event; a screen that asked to end the game has its window closed right after.
void Handle(PuzzleApp& app, const Event& e) {
  Route(app, e);
  if (app.window().closeRequested) CloseMainWindow(app);
}
}  // namespace

int RunEventLoop(PuzzleApp& app) {
  Backend& backend = *app.backend();
  Event e;
  while (backend.HasMainWindow() && backend.WaitEvent(e)) Handle(app, e);
  // The session ended (a signal, the end of the desktop session): the window goes as if closed.
  CloseMainWindow(app);
  return 0;
}

bool ProcessPendingEvents(PuzzleApp& app) {
  Backend& backend = *app.backend();
  Event e;
  while (backend.HasMainWindow() && backend.EventPending()) {
    if (!backend.WaitEvent(e)) {
      CloseMainWindow(app);
      break;
    }
    Handle(app, e);
  }
  return backend.HasMainWindow();
}

void CloseMainWindow(PuzzleApp& app) {
  Backend& backend = *app.backend();
  if (!backend.HasMainWindow()) return;
  app.resume().WriteNow(app);
  backend.StopFrameTimer();
  ShutdownGame(app);
  backend.DestroyMainWindow();
}

void ExitApplication(std::unique_ptr<PuzzleApp> app) {
  if (app) app->TableDisplay().Release();
  // The game object closes the audio device and then the packs as it goes.
  app.reset();
}
