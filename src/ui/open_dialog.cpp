// The open dialog: the list of saved puzzles, scrolled like the new-puzzle list, and the selected
// puzzle opened onto the table.
#include "ui/open_dialog.h"

#include <string>

#include "gfx/display.h"
#include "gfx/notice.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "save/felt_save.h"
#include "save/played_time.h"
#include "save/saved_puzzle.h"
#include "ui/list_keys.h"
#include "ui/puzzle_keeping.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"
#include "ui/scroll_list.h"

namespace ui {
OpenScreen::OpenScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.l_cancel, [this] { Cancel(); }},
          {&s.res.l_load, [this] { OpenSelected(false); }},
          ScrollUpArrow(&s.res.l_pointer_u, saved_),
          ScrollDownArrow(&s.res.l_pointer_d, saved_),
      }),
      s_(s) {
  saved_.UseLayout(&s.display.Layout());
  // The list first (Enter on it opens its save), then the buttons.
  FocusStop list{ListBox, [this] { OpenSelected(false); }};
  list.key = [this](Key k) { return ListKey(saved_, typed_, k, s_.keys.ticks); };
  focus_.SetStops({list, Stop(&s.res.l_load), Stop(&s.res.l_cancel)});
}

void OpenScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  typed_ = {};
  ShowCursor(s_, Cursor::Wait);
  BuildSavedList(saved_, s_.files.data);
  s_.host.GoTo(Screen::Open);
  ShowCursor(s_, Cursor::Arrow);
}

void OpenScreen::OnTick(int, int) {
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, s_.res.l_fon);
  buttons_.Draw(s_.display);
  DrawList(s_.display, saved_, s_.res.l_pointer, kPreviewRect, "No saved puzzles yet");
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void OpenScreen::OnLeftDown(int x, int y) {
  if (!buttons_.Click(Button::On::Press, x, y)) PressList(x, y, saved_);
}

void OpenScreen::OnWheel(int notches, int, int) { ScrollList(saved_, WheelRows(notches)); }

void OpenScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    Cancel();
  else
    ButtonScreen::OnKeyUp(key);
}

// Back from the dialog: to the menu while the table is empty, else to the puzzle.
void OpenScreen::Cancel() {
  saved_.Free();
  ReturnFromDialog(s_);
}

void OpenScreen::OpenSelected(bool replaceUnsaved) {
  if (!saved_.sel) {
    saved_.Free();
    s_.host.ResetButtons();
    s_.host.GoTo(Screen::MainMenu);
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  ShowCursor(s_, Cursor::Wait);
  // The save is read and checked whole before anything on the table changes.
  const std::string name = saved_.sel->name;
  if (saved_.sel->large) {
    OpenLarge(name);
    return;
  }
  LoadedPuzzle loaded;
  const LoadFailure failure = LoadSavedPuzzle(SavedPuzzlePath(s_.files.data, name.c_str(), ".prp"), s_.packs, loaded);
  if (failure != LoadFailure::None) {
    s_.display.Notices().Show("Cannot open " + name + ": " + LoadFailureText(failure));
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  // Another puzzle's save keeps the table's puzzle in its own save first; its own save cannot,
  // so the player says what becomes of the moves made since.
  const bool ownSave = SaveNameFor(s_.table, s_.files.data) == name;
  if (ownSave && !replaceUnsaved && s_.host.HasUnsavedMoves()) {
    ShowCursor(s_, Cursor::Arrow);
    s_.host.Open(Screen::Replace);
    return;
  }
  if (!KeepBeforeReplacing(s_, name.c_str())) {
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  saved_.Free();
  s_.table.DiscardPuzzle();
  PlaceLoadedPuzzle(loaded, s_.table);
  s_.table.SetPlayedMs(ReadPlayedTime(SavedPuzzlePath(s_.files.data, name.c_str(), ".prt")));
  s_.host.NoteTableSaved();
  s_.host.LeaveMainMenu();
  s_.host.GoTo(Screen::Play);
  ShowCursor(s_, Cursor::Arrow);
}

// The large table's own save: the classic table stays as it is (it is no puzzle of the large one).
void OpenScreen::OpenLarge(const std::string& name) {
  const LoadFailure failure = s_.host.OpenLargeSave(SavedPuzzlePath(s_.files.data, name.c_str(), felt_save::kExtension));
  ShowCursor(s_, Cursor::Arrow);
  if (failure != LoadFailure::None) {
    s_.display.Notices().Show("Cannot open " + name + ": " + LoadFailureText(failure));
    return;
  }
  saved_.Free();
  ReturnFromDialog(s_);
}
}  // namespace ui
