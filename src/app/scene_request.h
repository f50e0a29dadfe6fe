// The scene request posted when a puzzle is solved, and the scene screen that plays it.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/screen.h"

class PuzzleApp;
class ScenePlayer;

// Posted once the solved picture has stood on the table long enough; plays its scene.
constexpr uint32_t WM_PLAYSCENE = 1025;

class SceneScreen : public ui::ScreenHandler {
 public:
  // Scenes are read from `gameFolder` (the game's data).
  SceneScreen(PuzzleApp& app, const char* gameFolder);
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
  const char* gameFolder_;
  std::unique_ptr<ScenePlayer> player_;
};

// The posted request: SceneScreen::Play of the game's scene screen.
void PlaySceneRequest(PuzzleApp& app);
