// The open dialog: builds and draws the list of saved puzzles, scrolls it like the new-puzzle
// list, and opens the selected puzzle onto the table.
#include "ui/open_dialog.h"

#include <cstring>
#include <vector>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/block_file.h"
#include "save/played_time.h"
#include "save/saved_puzzle.h"
#include "ui/dialogs.h"
#include "ui/puzzle_keeping.h"
#include "ui/main_menu.h"
#include "ui/saved_list.h"
#include "ui/screen_util.h"
#include "ui/scroll_list.h"

namespace {

using ui::Draw;
using ui::Highlight;
using ui::Over;
using ui::ShowCursor;

// Back from the dialog: to the menu while the table is empty, else to the puzzle.
void Cancel(PuzzleApp& app) {
  FreeSavedList(app.saved);
  ui::ReturnFromDialog(app);
}

void LoadSelected(PuzzleApp& app) {
  if (!app.saved.sel) {
    FreeSavedList(app.saved);
    app.ResetButtons();
    app.GoTo(Screen::MainMenu);
    ShowCursor(ArrowCursor);
    return;
  }
  ShowCursor(WaitCursor);
  // The save is read and checked whole before anything on the table changes.
  const std::string name = app.saved.sel->name;
  LoadedPuzzle loaded;
  const LoadFailure failure = LoadSavedPuzzle(SavedPuzzlePath(DataDirectory, name.c_str(), ".prp"), loaded);
  if (failure != LoadFailure::None) {
    ShowNotice("Cannot open " + name + ": " + LoadFailureText(failure));
    ShowCursor(ArrowCursor);
    return;
  }
  if (!KeepBeforeReplacing(app, name.c_str())) {
    ShowCursor(ArrowCursor);
    return;
  }
  FreeSavedList(app.saved);
  app.table.DiscardPuzzle();
  PlaceLoadedPuzzle(loaded, app.table);
  app.table.SetPlayedMs(ReadPlayedTime(SavedPuzzlePath(DataDirectory, name.c_str(), ".prt")));
  app.LeaveMainMenu();
  app.GoTo(Screen::Play);
  ShowCursor(ArrowCursor);
}
}  // namespace

void FreeSavedList(ui::ListState<SavedEntry>& list) {
  SavedEntry* e = list.head;
  while (e) {
    SavedEntry* next = e->next;
    delete e;
    e = next;
  }
  list.head = list.sel = list.top = nullptr;
  list.selIndex = list.topIndex = list.selRow = 0;
  list.count = 0;
}

namespace {
int readSavedPreviews = 0;
}  // namespace

int ReadSavedPreviews() { return readSavedPreviews; }

bool SavedEntry::Prepare() {
  if (thumbnail) return true;
  auto pixels = std::make_unique<uint16_t[]>(saved_puzzle::kPreviewPixels);
  ++readSavedPreviews;
  BlockFile stream(path, BlockFile::Mode::Read);
  if (!ReadPreviewFile(stream, pixels.get())) return false;
  thumbnail = std::move(pixels);
  return true;
}

void BuildSavedList(ui::ListState<SavedEntry>& list, const std::string& directory) {
  FreeSavedList(list);
  for (const std::string& file : FindFiles(directory, ".prv")) {
    // The puzzle's name is the file's name up to its first dot.
    std::string name = file.substr(0, file.find('.'));
    if (name.empty() || name.size() > 15 || !IsPlainName(name.c_str())) continue;
    auto* e = new SavedEntry;
    std::memcpy(e->name, name.c_str(), name.size() + 1);
    e->path = directory + file;
    e->next = list.head;
    if (list.head) list.head->previous = e;
    list.head = e;
    ++list.count;
  }
  list.Rewind();
}

int32_t OpenHandler(PuzzleApp& app, const ScreenInput& in) {
  ResourceSet& r = app.res;
  switch (in.message) {
    case msg::Timer:
      app.DrawTable();
      Draw(r.l_fon);
      Draw(r.l_cancel);
      Draw(r.l_load);
      ui::DrawList(app.saved, r.l_pointer_u, r.l_pointer_d, r.l_pointer, app.previewRect, "No saved puzzles yet");
      TheDisplay().Flip();
      break;
    case msg::MouseMove: {
      Highlight(r.l_cancel, Over(r.l_cancel, in));
      Highlight(r.l_load, Over(r.l_load, in));
      ui::HighlightListArrows(in, app.saved, r.l_pointer_u, r.l_pointer_d);
      break;
    }
    case msg::LeftDown:
      ui::PressList(in, app.saved, app.res.l_pointer_u, app.res.l_pointer_d);
      break;
    case msg::LeftUp:
      if (Over(r.l_cancel, in))
        Cancel(app);
      else if (Over(r.l_load, in))
        LoadSelected(app);
      break;
    case msg::MouseWheel:
      ui::ScrollList(app.saved, ui::WheelRows(in));
      break;
    case msg::KeyUp:
      if (in.wParam == key::Escape) Cancel(app);
      break;
    default:
      break;
  }
  return 0;
}

void OpenOpenDialog(PuzzleApp& app) {
  ResourceSet& r = app.res;
  for (Animation* b : {r.l_cancel, r.l_load, r.l_pointer_d, r.l_pointer_u}) Highlight(b, false);
  ShowCursor(WaitCursor);
  BuildSavedList(app.saved, DataDirectory);
  app.GoTo(Screen::Open);
  ShowCursor(ArrowCursor);
}
