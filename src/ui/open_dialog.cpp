// The open dialog: builds and draws the list of saved puzzles, scrolls it like the new-puzzle
// list, and opens the selected puzzle onto the table.
#include "ui/open_dialog.h"

#include <cstring>
#include <vector>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "gfx/blit.h"
#include "gfx/display.h"
#include "pack/pack.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/block_file.h"
#include "save/saved_puzzle.h"
#include "ui/dialogs.h"
#include "ui/main_menu.h"
#include "ui/saved_list.h"
#include "ui/screen_util.h"
#include "ui/scroll_list.h"

namespace {
using ui::kListBarTop;
using ui::kListBarX;
using ui::kListRows;
using ui::kListRowStep;
using ui::kListRowX;
using ui::kListRowY;

using ui::Draw;
using ui::Highlight;
using ui::Over;
using ui::ShowCursor;

ui::ListView<SavedEntry> List(PuzzleApp& app) {
  return {app.savedList, app.savedSel, app.savedTop, app.savedSelIndex, app.savedTopIndex, app.savedSelRow,
          app.savedCount};
}

// Back from the dialog: to the menu while the table is empty, else to the puzzle.
void Cancel(PuzzleApp& app) {
  FreeSavedList(app);
  ui::ReturnFromDialog(app);
}

void LoadSelected(PuzzleApp& app) {
  if (!app.savedSel) {
    FreeSavedList(app);
    app.ResetButtons();
    app.screenHandler = MainMenuHandler;
    ShowCursor(ArrowCursor);
    return;
  }
  ShowCursor(WaitCursor);
  BlockFile stream(SavedPuzzlePath(ExeDirectory, app.savedSel->name, ".prp"), BlockFile::Mode::Read);
  FreeSavedList(app);
  app.table.DiscardPuzzle();
  bool loaded = ReadPuzzleFile(app.table, stream) && !stream.Failed();
  stream.Close();
  if (!loaded) {
    // The old puzzle is gone; the table stays empty and the files stay as they are.
    app.table.noGame = true;
    app.screenHandler = MainMenuHandler;
    ShowCursor(ArrowCursor);
    app.table.puzzlePresent = false;
    return;
  }
  app.LeaveMainMenu();
  app.table.noGame = false;
  app.screenHandler = PlayHandler;
  ShowCursor(ArrowCursor);
}
}  // namespace

void FreeSavedList(PuzzleApp& app) {
  SavedEntry* e = app.savedList;
  while (e) {
    SavedEntry* next = e->next;
    delete e;
    e = next;
  }
  app.savedList = app.savedSel = app.savedTop = nullptr;
  app.savedSelIndex = app.savedTopIndex = app.savedSelRow = 0;
  app.savedCount = 0;
}

void BuildSavedList(PuzzleApp& app, const std::string& directory) {
  FreeSavedList(app);
  for (const std::string& file : FindFiles(directory, ".prv")) {
    // The puzzle's name is the file's name up to its first dot.
    std::string name = file.substr(0, file.find('.'));
    if (name.empty() || name.size() > 15 || !IsPlainName(name.c_str())) continue;
    auto entry = std::make_unique<SavedEntry>();
    entry->thumbnail = std::make_unique<uint16_t[]>(saved_puzzle::kPreviewPixels);
    BlockFile stream(directory + file, BlockFile::Mode::Read);
    if (!ReadPreviewFile(stream, entry->thumbnail.get())) continue;
    std::memcpy(entry->name, name.c_str(), name.size() + 1);
    SavedEntry* e = entry.release();
    e->next = app.savedList;
    if (app.savedList) app.savedList->previous = e;
    app.savedList = e;
    ++app.savedCount;
  }
  app.savedSel = app.savedTop = app.savedList;
  app.savedSelIndex = app.savedTopIndex = app.savedSelRow = 0;
}

void DrawSavedList(PuzzleApp& app) {
  ResourceSet& r = app.res;
  Draw(r.l_pointer_u);
  Draw(r.l_pointer_d);
  Display& d = TheDisplay();
  int row = 0;
  for (SavedEntry* e = app.savedTop; e && row < kListRows; e = e->next, ++row) {
    int y = kListRowY + kListRowStep * row;
    if (e == app.savedSel) {
      Blit16(app.previewRect, e->thumbnail.get());
      d.DrawShadowText(kListRowX, y, e->name, 0xFFFF, 0);
      app.savedSelRow = row;
    } else {
      d.DrawShadowText(kListRowX, y, e->name, 0, 0);
    }
  }
  if (app.savedCount > 1 && r.l_pointer)
    r.l_pointer->DrawAt(kListBarX, kListBarTop + app.savedSelIndex * 115 / (app.savedCount - 1));
}

int32_t OpenHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t) {
  ResourceSet& r = app.res;
  switch (message) {
    case msg::Timer:
      app.DrawTable();
      Draw(r.l_fon);
      Draw(r.l_cancel);
      Draw(r.l_load);
      DrawSavedList(app);
      TheDisplay().Flip();
      break;
    case msg::MouseMove: {
      Highlight(r.l_cancel, Over(r.l_cancel));
      Highlight(r.l_load, Over(r.l_load));
      ui::HighlightListArrows(List(app), r.l_pointer_u, r.l_pointer_d);
      break;
    }
    case msg::LeftDown:
      ui::PressList(List(app), app.res.l_pointer_u, app.res.l_pointer_d);
      break;
    case msg::LeftUp:
      if (Over(r.l_cancel))
        Cancel(app);
      else if (Over(r.l_load))
        LoadSelected(app);
      break;
    case msg::KeyUp:
      if (wParam == key::Escape) Cancel(app);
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
  BuildSavedList(app, ExeDirectory);
  app.screenHandler = OpenHandler;
  ShowCursor(ArrowCursor);
}
