// The scene request: the puzzle is solved; play the scene named after its picture, if any. The
// scene screen plays it until its menu button is clicked.
#include "app/scene_request.h"

#include <new>
#include <string>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "scene/scene_player.h"
#include "scene/scene_script.h"
#include "ui/main_menu.h"

void PlaySceneRequest(PuzzleApp& app) {
  // Looked up in the current directory and then beside the executable.
  const std::string path = FindSceneFile(app.table.PuzzleName());
  if (path.empty()) return;
  app.table.DiscardPuzzle();
  // A second request while a scene plays starts it over instead of leaking the first.
  DestroyScene(app);
  app.currentScene.reset(new (std::nothrow) ScenePlayer(path));
  if (app.currentScene && !app.currentScene->IsEmpty()) {
    app.GoTo(Screen::Scene);
    return;
  }
  DestroyScene(app);
  app.EnterMainMenu();
}

int32_t SceneHandler(PuzzleApp& app, const ScreenInput& in) {
  ScenePlayer* scene = app.currentScene.get();
  if (!scene) return 0;
  ResourceSet& r = app.res;
  Picture* const frame[] = {r.rf, r.lf, r.bf, r.tf, r.knopka};
  if (scene->HandleMessage(in, frame, r.knopka)) {
    app.EnterMainMenu();
    if (HasPlatform()) Platform().SetCursor(WaitCursor);
    DestroyScene(app);
    if (HasPlatform()) Platform().SetCursor(ArrowCursor);
  }
  return 0;
}

void DestroyScene(PuzzleApp& app) { app.currentScene.reset(); }
