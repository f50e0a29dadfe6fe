// The scene request posted when a puzzle is solved, and the scene screen that plays it.
#pragma once

#include <memory>

#include "ui/screen.h"

class PuzzleApp;
class ScenePlayer;

class SceneScreen : public ui::ScreenHandler {
 public:
  explicit SceneScreen(PuzzleApp& app);
  ~SceneScreen() override;
  // Plays the scene named after the puzzle, if there is one; otherwise changes nothing.
  void Play();
  // Ends the scene, if any.
  void Destroy();
  ScenePlayer* Player() { return player_.get(); }
  const ScenePlayer* Player() const { return player_.get(); }

  void Handle(const ScreenInput& in) override;

 private:
  PuzzleApp& app_;
  std::unique_ptr<ScenePlayer> player_;
};

// The posted request: SceneScreen::Play of the game's scene screen.
void PlaySceneRequest(PuzzleApp& app);
