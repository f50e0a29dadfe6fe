// The scene request: the puzzle is solved; play the scene named after its picture, if any.
#include "app/scene_request.h"

#include <new>
#include <string>

#include "app/puzzle_app.h"
#include "scene/scene_player.h"
#include "scene/scene_script.h"
#include "ui/main_menu.h"

void PlaySceneRequest(PuzzleApp& app) {
  // Looked up in the current directory and then beside the executable.
  const std::string path = FindSceneFile(app.table.puzzleName);
  if (path.empty()) return;
  app.table.DiscardPuzzle();
  // A second request while a scene plays starts it over instead of leaking the first.
  DestroyScene(app);
  app.currentScene = new (std::nothrow) ScenePlayer(path);
  if (app.currentScene && !app.currentScene->IsEmpty()) {
    app.screenHandler = SceneHandler;
    return;
  }
  DestroyScene(app);
  app.EnterMainMenu();
  app.screenHandler = MainMenuHandler;
}
