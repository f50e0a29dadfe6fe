// The import screen: draws the progress, converts one photo each frame, tells what it skipped.
#include "ui/photo_import_screen.h"

#include <cstdio>
#include <memory>

#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "photos/photo_folder.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "ui/puzzle_keeping.h"

namespace {
std::vector<std::string> photosToOpen;
std::unique_ptr<photos::PhotoImport> running;
std::string firstPhoto;  // the name inside Pictures/ of the photo to play, or empty

void DrawCentred(int y, const std::string& text, uint32_t colour) {
  TextExtent size = MeasureText(text, nullptr);
  TheDisplay().DrawShadowText((kScreenWidth - size.width) / 2, y, text.c_str(), colour, 0);
}

void TellFailures(const std::vector<std::string>& failures) {
  for (const std::string& f : failures) std::fprintf(stderr, "tessaro: skipped Pictures/%s\n", f.c_str());
  if (failures.empty()) return;
  const std::string first = failures.front().substr(0, failures.front().find(": "));
  if (failures.size() == 1)
    ShowNotice("Skipped " + first + ": not a picture the game can read");
  else
    ShowNotice("Skipped " + std::to_string(failures.size()) + " files that are no readable pictures, " + first +
               " among them");
}

// Plays the photo's picture, or stays on the menu when it has none.
void PlayFirstPhoto(PuzzleApp& app, const std::string& entry) {
  if (entry.empty()) return;
  if (!KeepBeforeReplacing(app)) return;  // the puzzle on the table (a kept one, too) is saved first
  app.table.DiscardPuzzle();
  if (!app.table.BuildPuzzle(app.settings.cutName, app.settings.cutPack, entry.c_str(), photos::kPackName) ||
      !app.table.HasPuzzle()) {
    app.table.DiscardPuzzle();
    return;
  }
  app.LeaveMainMenu();
  app.GoTo(Screen::Play);
}

void FinishImport(PuzzleApp& app) {
  if (!running->Commit()) ShowNotice("Your pictures could not be stored: the player's folder cannot be written");
  TellFailures(running->Failures());
  const std::string entry = firstPhoto.empty() ? std::string() : running->EntryOf(firstPhoto);
  running.reset();
  firstPhoto.clear();
  if (app.screen() == Screen::PhotoImport) {
    app.GoTo(Screen::MainMenu);
    if (HasPlatform()) Platform().SetCursor(Cursor::Arrow);
  }
  PlayFirstPhoto(app, entry);
}
}  // namespace

void SetPhotosToOpen(std::vector<std::string> paths) { photosToOpen = std::move(paths); }

bool BeginPhotoImport(PuzzleApp& app) {
  const std::string folder = DataDirectory;
  firstPhoto.clear();
  for (const std::string& path : photosToOpen) {
    std::string name = photos::AdoptPhoto(path, folder + photos::kPicturesFolder);
    if (name.empty()) std::fprintf(stderr, "tessaro: cannot add the photo %s\n", path.c_str());
    if (firstPhoto.empty()) firstPhoto = name;
  }
  if (!photosToOpen.empty() && firstPhoto.empty()) ShowNotice("The photo could not be added");
  photosToOpen.clear();
  running = std::make_unique<photos::PhotoImport>(folder);
  // Carrying pictures over and dropping those of removed files is quick: no screen for that.
  if (running->Total() == 0 && firstPhoto.empty()) {
    FinishImport(app);
    return false;
  }
  app.GoTo(Screen::PhotoImport);
  if (HasPlatform()) Platform().SetCursor(Cursor::Wait);
  return true;
}

void DrawImportProgress(int done, int total, const std::string& current) {
  uint16_t* surface = DrawSurface();
  SetDrawSurface(TheDisplay().BackPixels());
  FillRect(0, 0, kScreenWidth - 1, kScreenHeight - 1, MakeColour(0x2A, 0x1A, 0x0E));  // dark walnut
  const int left = 200, right = kScreenWidth - 200, top = 300, bottom = 318;
  FrameRect(left - 2, top - 2, right + 2, bottom + 2, MakeColour(0xC8, 0x9A, 0x3C));
  FillRect(left, top, right, bottom, MakeColour(0x4A, 0x2C, 0x16));
  if (total > 0 && done > 0)
    FillRect(left, top, left + (right - left) * done / total, bottom, MakeColour(0xF4, 0xE8, 0xC8));
  SetDrawSurface(surface);
  DrawCentred(240, "Preparing your pictures", 0x00C8E8F4);
  DrawCentred(340, std::to_string(done) + " of " + std::to_string(total), 0x00C8E8F4);
  if (!current.empty()) DrawCentred(370, current, 0x003C9AC8);
}

int32_t PhotoImportHandler(PuzzleApp& app, const ScreenInput& in) {
  if (in.message != msg::Timer || !running) return 0;
  if (running->Finished()) {
    DrawImportProgress(running->Total(), running->Total(), "");
    TheDisplay().Flip();
    FinishImport(app);
    return 0;
  }
  // The frame shows the photo about to be converted, so the screen never waits on a blank one.
  DrawImportProgress(running->Done(), running->Total(), running->Current());
  TheDisplay().Flip();
  running->Step();
  return 0;
}
