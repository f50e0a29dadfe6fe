// The player's photos in the game: the store, its background work, the photo played from the
// command line, and what failed told.
#include "ui/photo_import_screen.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "photos/photo_folder.h"
#include "photos/photo_import.h"
#include "photos/photo_store.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"
#include "res/full_colour_picture.h"
#include "ui/puzzle_keeping.h"
#include "ui/screen_util.h"

namespace {
void DrawCentred(Display& display, int y, const std::string& text, uint32_t colour) {
  TextExtent size = display.Fonts().Measure(text, nullptr);
  display.DrawShadowText((kScreenWidth - size.width) / 2, y, text.c_str(), colour, 0);
}

void TellFailures(Notice& notice, const std::vector<photos::Skipped>& failures) {
  for (const photos::Skipped& f : failures)
    std::fprintf(stderr, "tessaro: skipped Pictures/%s: %s\n", f.file.c_str(), f.reason.c_str());
  if (failures.empty()) return;
  const photos::Skipped& first = failures.front();
  if (failures.size() == 1)
    notice.Show("Skipped " + first.file + ": " + first.reason);
  else
    notice.Show("Skipped " + std::to_string(failures.size()) + " files, " + first.file + " among them: " + first.reason);
}

}  // namespace

namespace ui {
struct PhotoPrefetch::Work {
  std::string path;
  FullColourPicture pixels;
  bool ok = false;
  std::thread thread;
};

PhotoPrefetch::PhotoPrefetch() = default;
PhotoPrefetch::~PhotoPrefetch() {
  if (work_ && work_->thread.joinable()) work_->thread.join();
}

bool PhotoPrefetch::Start(const std::string& path) {
  if (work_) return false;
  auto work = std::make_unique<Work>();
  work->path = path;
  Work* w = work.get();
  try {
    w->thread = std::thread([w] {
      imaging::RgbaImage colour;
      std::string error;  // told by the whole conversion, if it fails there too
      w->ok = imaging::LoadColourPicture(w->path, colour, error) &&
              w->pixels.Adopt(colour.rgba.data(), colour.width, colour.height);
    });
  } catch (const std::system_error&) {
    return false;
  }
  work_ = std::move(work);
  return true;
}

bool PhotoPrefetch::Take(const std::string& path, FullColourPicture& pixels) {
  if (!work_) return false;
  work_->thread.join();
  const bool ok = work_->ok && work_->path == path;
  if (ok) pixels = std::move(work_->pixels);
  work_.reset();
  return ok;
}

PhotoImportScreen::PhotoImportScreen(const Services& s) : s_(s) {}
PhotoImportScreen::~PhotoImportScreen() = default;

void PhotoImportScreen::PlayFirstPhoto(const std::string& entry) {
  if (entry.empty()) return;
  if (StartOnLargeTable(s_, entry.c_str(), photos::kPackName)) return;
  if (!KeepBeforeReplacing(s_)) return;  // the puzzle on the table (a kept one, too) is saved first
  PuzzleTable& table = s_.table;
  table.DiscardPuzzle();
  if (!BuildNewPuzzle(table, s_.settings, entry.c_str(), photos::kPackName) ||
      !table.HasPuzzle()) {
    table.DiscardPuzzle();
    return;
  }
  s_.host.LeaveMainMenu();
  s_.host.GoTo(Screen::Play);
}

void PhotoImportScreen::Finish() {
  std::string entry;
  const std::string file = firstPhoto_;
  FullColourPicture pixels;
  if (!file.empty()) {
    const photos::Photo* photo = store_->Find(file);
    if (photo && photo->state == photos::Photo::State::Waiting && s_.settings.tableKind == TableKind::Large &&
        s_.large && background_ && TakeColourPicture(file, pixels)) {
      // The large table needs only the full-colour picture to show the puzzle: the rest of the
      // conversion and its commit follow in the background, this photo first.
      entry = photo->record.entry;
      store_->ConvertSoon(file);
    } else if (std::string error; store_->ConvertNow(file, error)) {
      entry = store_->Find(file)->record.entry;
    }
  }
  early_.reset();  // read for nothing: the photo was ready, or is not played on the large table
  TellFailures(s_.display.Notices(), store_->TakeFailures());
  firstPhoto_.clear();
  if (s_.host.Current() == Screen::PhotoImport) {
    s_.host.GoTo(Screen::MainMenu);
    s_.host.SetCursor(Cursor::Arrow);
  }
  // Only now: its first photo would be decoded twice at once.
  if (background_) store_->StartBackground();
  if (pixels.IsLoaded()) {
    if (s_.large->StartLarge(std::move(pixels), entry.c_str(), photos::kPackName, s_.settings.largeCount)) return;
    // Refused: the whole conversion, then the ordinary way.
    std::string error;
    entry = store_->ConvertNow(file, error) ? entry : std::string();
    TellFailures(s_.display.Notices(), store_->TakeFailures());
  }
  PlayFirstPhoto(entry);
}

bool PhotoImportScreen::TakeColourPicture(const std::string& file, FullColourPicture& pixels) {
  // The copy in Pictures/ has the bytes of the file it was added from.
  if (early_ && early_->Take(firstSource_, pixels)) return true;
  early_.reset();
  imaging::RgbaImage colour;
  std::string error;
  // A failure is told by the whole conversion that follows.
  return imaging::LoadColourPicture(s_.files.data + photos::kPicturesFolder + file, colour, error) &&
         pixels.Adopt(colour.rgba.data(), colour.width, colour.height);
}

bool PhotoImportScreen::Begin() {
  const std::string folder = s_.files.data;
  firstPhoto_.clear();
  for (const std::string& path : photosToOpen_) {
    std::string name = photos::AdoptPhoto(path, folder + photos::kPicturesFolder);
    if (name.empty()) std::fprintf(stderr, "tessaro: cannot add the photo %s\n", path.c_str());
    if (firstPhoto_.empty()) {
      firstPhoto_ = name;
      firstSource_ = path;
    }
  }
  if (!photosToOpen_.empty() && firstPhoto_.empty()) s_.display.Notices().Show("The photo could not be added");
  photosToOpen_.clear();
  store_ = std::make_unique<photos::PhotoStore>(folder, s_.packs);
  if (store_->WriteFailed()) s_.display.Notices().Show("Your pictures could not be stored: the player's folder cannot be written");
  if (firstPhoto_.empty() || !store_->Find(firstPhoto_) ||
      store_->Find(firstPhoto_)->state != photos::Photo::State::Waiting) {
    Finish();
    return false;
  }
  // The photo to play is converted on the next frame, behind the progress.
  s_.host.GoTo(Screen::PhotoImport);
  s_.host.SetCursor(Cursor::Wait);
  DrawImportProgress(s_.display, 0, 1, firstPhoto_);
  s_.display.Flip();
  return true;
}

void PhotoImportScreen::Handle(const ScreenInput& in) {
  if (in.event.type != EventType::Tick || !store_) return;
  Finish();
}

void PhotoImportScreen::Pump(bool idle) {
  if (!store_) return;
  store_->Pump(idle);
  if (std::vector<photos::Skipped> failed = store_->TakeFailures(); !failed.empty()) TellFailures(s_.display.Notices(), failed);
}

bool PhotoImportScreen::Prepare(const std::string& file, const std::string& title) {
  if (!store_) return false;
  s_.display.Notices().Show("Preparing " + title + "...", 2);
  s_.display.Flip();
  std::string error;
  const bool ok = store_->ConvertNow(file, error);
  s_.display.Notices().Clear();
  store_->TakeFailures();  // told here, once
  if (!ok) s_.display.Notices().Show("Cannot use " + title + ": " + error);
  return ok;
}
}  // namespace ui

void DrawImportProgress(Display& display, int done, int total, const std::string& current) {
  const DrawTarget to = display.Target();
  FillRect(to, 0, 0, kScreenWidth - 1, kScreenHeight - 1, MakeColour(display.Layout(), 0x2A, 0x1A, 0x0E));  // dark walnut
  const int left = 200, right = kScreenWidth - 200, top = 300, bottom = 318;
  FrameRect(to, left - 2, top - 2, right + 2, bottom + 2, MakeColour(display.Layout(), 0xC8, 0x9A, 0x3C));
  FillRect(to, left, top, right, bottom, MakeColour(display.Layout(), 0x4A, 0x2C, 0x16));
  if (total > 0 && done > 0)
    FillRect(to, left, top, left + (right - left) * done / total, bottom, MakeColour(display.Layout(), 0xF4, 0xE8, 0xC8));
  DrawCentred(display, 240, "Preparing your pictures", 0x00C8E8F4);
  DrawCentred(display, 340, std::to_string(done) + " of " + std::to_string(total), 0x00C8E8F4);
  if (!current.empty()) DrawCentred(display, 370, current, 0x003C9AC8);
}

bool ui::PhotoImportScreen::Pending() const { return store_ && store_->Pending(); }
