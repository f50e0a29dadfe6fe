// The scene request: the puzzle is solved; play the scene named after its picture, if any. The
// scene screen plays it until its menu button is clicked.
#include "app/scene_request.h"

#include <new>
#include <string>

#include "app/puzzle_app.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "scene/scene_player.h"
#include "scene/scene_script.h"

SceneScreen::SceneScreen(PuzzleApp& app, const char* gameFolder) : app_(app), gameFolder_(gameFolder) {}
SceneScreen::~SceneScreen() = default;

void SceneScreen::Play() {
  const std::string path = FindSceneFile(gameFolder_, app_.table().PuzzleName());
  if (path.empty()) return;
  app_.table().DiscardPuzzle();
  // A second request while a scene plays starts it over instead of leaking the first.
  Destroy();
  player_.reset(new (std::nothrow) ScenePlayer(path));
  if (player_ && !player_->IsEmpty()) {
    app_.GoTo(Screen::Scene);
    return;
  }
  Destroy();
  app_.EnterMainMenu();
}

void SceneScreen::Handle(const ScreenInput& in) {
  ScenePlayer* scene = player_.get();
  if (!scene) return;
  ResourceSet& r = app_.res();
  Picture* const frame[] = {r.rf, r.lf, r.bf, r.tf, r.knopka};
  if (scene->HandleMessage(in, frame, r.knopka)) {
    app_.EnterMainMenu();
    if (HasPlatform()) Platform().SetCursor(Cursor::Wait);
    Destroy();
    if (HasPlatform()) Platform().SetCursor(Cursor::Arrow);
  }
}

void SceneScreen::Destroy() { player_.reset(); }

void PlaySceneRequest(PuzzleApp& app) { app.scenes().Play(); }
