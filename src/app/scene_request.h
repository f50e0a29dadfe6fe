// The scene request of a solved puzzle, and the scene screen that plays it.
#pragma once

#include <memory>
#include <string>

#include "ui/screen.h"

class PuzzleApp;
class ScenePlayer;

class SceneScreen : public ui::ScreenHandler {
 public:
  // Scenes are read from `gameFolder` (the game's data).
  SceneScreen(PuzzleApp& app, const std::string& gameFolder);
  ~SceneScreen() override;
  // Plays the scene named after the puzzle, or the default celebration for a puzzle whose picture
  // has none; changes nothing when there is neither.
  void Play();
  // Ends the scene, if any.
  void Destroy();
  ScenePlayer* Player() { return player_.get(); }
  const ScenePlayer* Player() const { return player_.get(); }

  void Handle(const ScreenInput& in) override;

 private:
  PuzzleApp& app_;
  const std::string& gameFolder_;  // the game object's
  std::unique_ptr<ScenePlayer> player_;
};

// The solved table's request: SceneScreen::Play of the game's scene screen.
void PlaySceneRequest(PuzzleApp& app);
