// The player's own photos in the game: the store planned at start-up (a listing, no conversion),
// the background conversion fed on every frame, and the screen that prepares a photo named on
// the command line before its puzzle is played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/screen.h"

class FullColourPicture;

namespace photos {
class PhotoStore;
}

namespace ui {
// The full-colour picture of the photo named on the command line, read on a thread of its own
// while the window and the game start: all a large table's first frame waits for.
class PhotoPrefetch {
 public:
  PhotoPrefetch();
  ~PhotoPrefetch();
  // False when no thread can be had (the photo is then read when it is played).
  bool Start(const std::string& path);
  // The picture read from `path` once the thread is done; false when it is another photo's or
  // could not be read.
  bool Take(const std::string& path, FullColourPicture& pixels);

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

class PhotoImportScreen : public ScreenHandler {
 public:
  explicit PhotoImportScreen(const Services& s);
  ~PhotoImportScreen() override;

  void Handle(const ScreenInput& in) override;
  // Photos to add at the start (the command line); the first is then played.
  void SetPhotosToOpen(std::vector<std::string> paths) { photosToOpen_ = std::move(paths); }
  // Whether photos are converted in the background while the game is idle (the game: yes; tests
  // that compare frames: no). Before Begin.
  void SetBackground(bool on) { background_ = on; }
  // The first photo's picture, being read already.
  void SetPrefetch(std::unique_ptr<PhotoPrefetch> early) { early_ = std::move(early); }
  // Lists the player's photos: true when the screen took over to prepare a photo to play (it is
  // then the active screen), false when the menu stays.
  bool Begin();
  // Every frame, whatever the screen: commits what the background finished, tells what failed,
  // and, when `idle` (nothing is dragged or moves), lets it take the next photo.
  void Pump(bool idle);
  // The background conversion needs the frames' pumping.
  bool Pending() const;
  // Converts a waiting photo for its puzzle now, with a notice over the frame while it runs;
  // true when it has its picture. A failure is told.
  bool Prepare(const std::string& file, const std::string& title);
  photos::PhotoStore* Store() { return store_.get(); }

 private:
  void Finish();
  // Plays the photo's picture, or stays on the menu when it has none.
  void PlayFirstPhoto(const std::string& entry);
  // The waiting photo's full-colour picture, read from its file; false when it cannot be.
  bool TakeColourPicture(const std::string& file, FullColourPicture& pixels);

  Services s_;
  std::vector<std::string> photosToOpen_;
  std::unique_ptr<photos::PhotoStore> store_;
  bool background_ = true;
  std::string firstPhoto_;  // the name inside Pictures/ of the photo to play, or empty
  std::string firstSource_;  // the path it was added from
  std::unique_ptr<PhotoPrefetch> early_;
};
}  // namespace ui

// Draws the progress screen: `done` of `total` files handled, `current` the file being converted.
void DrawImportProgress(Display& display, int done, int total, const std::string& current);
