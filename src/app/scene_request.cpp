// The scene request: the puzzle is solved; play the scene named after its picture, if any.
#include "app/scene_request.h"

#include "app/puzzle_app.h"
#include "ui/main_menu.h"

void PlaySceneRequest(PuzzleApp& app) {
  if (!app.HasScene()) return;
  // A scene file without a player to run it is a scene without commands: back to the menu.
  app.DiscardPuzzle();
  app.EnterMainMenu();
  app.screenHandler = MainMenuHandler;
}
