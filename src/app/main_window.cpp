// Start-up, the event loop that routes input to the active screen, and the window's end.
#include "app/main_window.h"

#include <algorithm>
#include <cstdint>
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
#include "puzzle/puzzle_settings.h"
#include "save/settings_file.h"
#include "ui/photo_import_screen.h"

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

std::unique_ptr<PuzzleApp> StartGame(Backend& backend, StartOptions options, uint32_t seed,
                                     std::unique_ptr<ui::PhotoPrefetch> early) {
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
  ReadTableChoiceFile(TableChoicePath(data), app.settings());
  if (options.keepPuzzles) app.resume().Enable(data);
  // A kept puzzle comes back under the menu, as if Menu had been pressed (the table is drawn
  // first, so the menu's thumbnail shows it).
  if (options.keepPuzzles && app.RestoreLarge())
    app.DrawTable();
  else if (app.resume().Restore(app))
    app.DrawTable();
  app.EnterMainMenu();
  app.photoImport().SetPhotosToOpen(std::move(options.photos));
  app.photoImport().SetBackground(options.backgroundPhotos);
  app.photoImport().SetPrefetch(std::move(early));
  app.photoImport().Begin();
  backend.StartFrameTimer(kFramePeriodMs);
  backend.SetCursor(ArrowCursor);
  return made;
}
}  // namespace

std::unique_ptr<PuzzleApp> InitApplication(Backend& backend, StartOptions options) {
  // The clock is read here, as start-up always did; the game object made below is seeded with it.
  const uint32_t gameSeed = options.seed >= 0 ? static_cast<uint32_t>(options.seed) : TimeSeconds();
  // A photo to play on the large table is read while the window opens.
  std::unique_ptr<ui::PhotoPrefetch> early;
  if (!options.photos.empty() && options.backgroundPhotos) {
    PuzzleSettings chosen;
    ReadTableChoiceFile(TableChoicePath(options.folders.data), chosen);
    if (chosen.tableKind == TableKind::Large) {
      early = std::make_unique<ui::PhotoPrefetch>();
      if (!early->Start(options.photos.front())) early.reset();
    }
  }
  if (!backend.CreateMainWindow(kTitle)) {
    std::fprintf(stderr, "tessaro: cannot create the game window\n");
    return nullptr;
  }
  backend.ShowCursor(true);
  return StartGame(backend, std::move(options), gameSeed, std::move(early));
}

namespace {
// The loop's own events (focus, close) and the rest for the active screen. While the display is
// lost no screen sees anything and the pointer position stays as it was.
void Route(PuzzleApp& app, const Event& e, uint32_t elapsedMs) {
  WindowState& w = app.window();
  switch (e.type) {
    case EventType::FocusGained:
      w.displayLost = app.TableDisplay().BackPixels() ? app.TableDisplay().Init(*app.backend()) != 1 : false;
      // A new presenter: the large table's next frame goes whole.
      app.largePlay().ShowAgain();
      return;
    case EventType::FocusLost:
      // No release will come for a button held now: a drag ends here.
      if (app.screen() == Screen::Play) app.play().ReleasePointer(app.table(), app);
      if (app.screen() == Screen::LargePlay) app.largePlay().ReleasePointer();
      app.resume().WriteNow(app);
      app.KeepLarge(true);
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
  if (!w.displayLost) app.Handle(ScreenInput{e, w.pointerX, w.pointerY, elapsedMs});
  if (e.type == EventType::Tick) {
    app.resume().Tick(app);
    app.KeepLarge(false);
    // The background conversion waits while anything is dragged or moves on its own.
    const PlayController& play = app.play();
    const bool busy = app.table().Animating() || play.Dragging() || play.RubberBanding() || play.MovingSelection() ||
                      play.TrayTracking() || app.largePlay().FollowsPointer() ||
                      (app.screen() == Screen::LargePlay && app.largePlay().NeedsTicks()) || app.screen() == Screen::Scene || app.screen() == Screen::PhotoImport;
    app.photoImport().Pump(!busy && !w.displayLost);
  }
}

// The time played runs on the clock while the table is on screen, asleep or not: before an
// event that may take the table away (the menu, the focus lost) the time since the last tick is
// counted, and a tick counts the time since then.
uint32_t CountPlayedTime(PuzzleApp& app, const Event& e, uint64_t now) {
  WindowState& w = app.window();
  if (!w.playClock) return kFramePeriodMs;  // the first tick on the table stands for one period
  const uint64_t since = now > w.playClockMs ? now - w.playClockMs : 0;
  w.playClockMs = now;
  if (e.type == EventType::Tick) return static_cast<uint32_t>(std::min<uint64_t>(since, UINT32_MAX));
  if (app.screen() == Screen::LargePlay)
    app.largePlay().Table().CountPlayed(since);
  else
    app.table().CountPlayed(since);
  return kFramePeriodMs;
}

// A drag between ticks: the table follows the pointer at once, at most once a refresh of the
// display; a move sooner than that is shown when the refresh comes.
void FollowPointer(PuzzleApp& app, uint64_t now) {
  WindowState& w = app.window();
  Backend& backend = *app.backend();
  const uint64_t next = w.lastFrameMs + static_cast<uint64_t>(std::max(backend.RefreshMs(), 1));
  if (now < next) {
    if (!w.framePending) backend.RequestFrame(next);
    w.framePending = true;
    return;
  }
  w.framePending = false;
  w.lastFrameMs = now;
  if (app.screen() == Screen::LargePlay)
    app.largePlay().DrawFrame();
  else
    app.play().DrawFrame(app.table(), app, true);
}

bool DragShown(PuzzleApp& app) {
  if (app.screen() == Screen::LargePlay)
    return !app.window().displayLost && app.largePlay().HasPuzzle() && app.largePlay().FollowsPointer();
  return app.screen() == Screen::Play && !app.window().displayLost && app.table().HasPuzzle() && app.play().FollowsPointer();
}

// Routes one event; a screen that asked to end the game has its window closed right after. After
// a tick, the backend is told whether more are needed; any other input wants the tick after it.
void Handle(PuzzleApp& app, const Event& e) {
  WindowState& w = app.window();
  Backend& backend = *app.backend();
  const uint64_t now = backend.NowMs();
  if (e.type == EventType::Frame) {
    if (w.framePending && DragShown(app)) FollowPointer(app, now);
    w.framePending = false;
    return;
  }
  const bool dragging = e.type == EventType::PointerMove && DragShown(app);
  const uint32_t elapsed = CountPlayedTime(app, e, now);
  Route(app, e, elapsed);
  if (e.type == EventType::Tick) {
    w.lastFrameMs = now;  // the tick drew everything
    w.framePending = false;
  } else if (dragging && DragShown(app)) {
    FollowPointer(app, now);
  }
  const bool onTable = !w.displayLost && ((app.screen() == Screen::Play && app.table().HasPuzzle()) ||
                                          (app.screen() == Screen::LargePlay && app.largePlay().HasPuzzle()));
  if (!onTable) {
    w.playClock = false;
  } else if (e.type == EventType::Tick) {
    w.playClock = true;
    w.playClockMs = now;
  }
  if (w.closeRequested) {
    CloseMainWindow(app);
    return;
  }
  const bool ticks = e.type != EventType::Tick || app.NeedsTicks();
  if (ticks != w.ticking) backend.NeedTicks(ticks);
  w.ticking = ticks;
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
  // Asleep on the table until now: that time was played too.
  if (app.window().playClock) CountPlayedTime(app, Event::Of(EventType::Close), backend.NowMs());
  app.resume().WriteNow(app);
  app.KeepLarge(true);
  backend.StopFrameTimer();
  ShutdownGame(app);
  backend.DestroyMainWindow();
}

void ExitApplication(std::unique_ptr<PuzzleApp> app) {
  if (app) app->TableDisplay().Release();
  // The game object closes the audio device and then the packs as it goes.
  app.reset();
}
