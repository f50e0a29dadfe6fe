// The screen that shows the import of the player's own photos at start-up, one photo a frame,
// and then hands over to the main menu or, for photos named on the command line, to a puzzle of
// the first of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/screen.h"

namespace photos {
class PhotoImport;
}

namespace ui {
class PhotoImportScreen : public ScreenHandler {
 public:
  explicit PhotoImportScreen(const Services& s);
  ~PhotoImportScreen() override;

  void Handle(const ScreenInput& in) override;
  // Photos to add at the start (the command line); the first is then played.
  void SetPhotosToOpen(std::vector<std::string> paths) { photosToOpen_ = std::move(paths); }
  // Plans the import in the data folder: true when the import screen took over (it is then the
  // active screen), false when there was nothing to convert and no puzzle to start.
  bool Begin();

 private:
  void Finish();
  void DrawRunning();
  // Plays the photo's picture, or stays on the menu when it has none.
  void PlayFirstPhoto(const std::string& entry);

  Services s_;
  std::vector<std::string> photosToOpen_;
  std::unique_ptr<photos::PhotoImport> running_;
  std::string firstPhoto_;  // the name inside Pictures/ of the photo to play, or empty
};
}  // namespace ui

// Draws the progress screen: `done` of `total` files handled, `current` the file being converted.
void DrawImportProgress(Display& display, int done, int total, const std::string& current);
