// The new-puzzle dialog: the list of pictures with its preview; "n_open" cuts the selected picture
// into a new puzzle with the options of a new puzzle.
#include "ui/new_puzzle_dialog.h"

#include <cstring>

#include "gfx/display.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/list_keys.h"
#include "ui/puzzle_keeping.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"
#include "ui/scroll_list.h"

namespace ui {
NewPuzzleScreen::NewPuzzleScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.n_cancel, [this] { Cancel(); }},
          {&s.res.n_open,
           [this] {
             if (pictures_.head) StartSelected();
           }},
          {&s.res.n_opt, [this] { s_.host.Open(Screen::Options); }},
          ScrollUpArrow(&s.res.n_pointer_u, pictures_),
          ScrollDownArrow(&s.res.n_pointer_d, pictures_),
      }),
      s_(s) {
  // The list first (Enter on it starts its picture), then the buttons by rows.
  FocusStop list{ListBox, [this] {
                   if (pictures_.head) StartSelected();
                 }};
  list.key = [this](Key k) { return ListKey(pictures_, typed_, k, s_.keys.ticks); };
  focus_.SetStops({list, Stop(&s.res.n_open), Stop(&s.res.n_cancel), Stop(&s.res.n_opt)});
}

void NewPuzzleScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  typed_ = {};
  ShowCursor(s_, Cursor::Wait);
  BuildPictureList(pictures_, s_.packs, s_.files.data, s_.host.Photos());
  ShowCursor(s_, Cursor::Arrow);
  s_.host.GoTo(Screen::NewPuzzle);
}

void NewPuzzleScreen::OnTick(int, int) {
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, s_.res.n_fon);
  buttons_.Draw(s_.display);
  s_.display.SetTextBackMode(1);
  DrawList(s_.display, pictures_, s_.res.n_pointer, kPreviewRect);
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void NewPuzzleScreen::OnLeftDown(int x, int y) {
  if (!buttons_.Click(Button::On::Press, x, y)) PressList(x, y, pictures_);
}

void NewPuzzleScreen::OnWheel(int notches, int, int) { ScrollList(pictures_, WheelRows(notches)); }

void NewPuzzleScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    Cancel();
  else
    ButtonScreen::OnKeyUp(key);
}

void NewPuzzleScreen::Cancel() {
  pictures_.Free();
  ReturnFromDialog(s_);
}

void NewPuzzleScreen::StartSelected() {
  const PictureEntry* chosen = pictures_.sel;
  if (!chosen) return;
  ShowCursor(s_, Cursor::Wait);
  // A photo not converted yet is converted first; one that cannot be leaves the table as it is.
  if (!chosen->photoFile.empty() && !s_.host.PreparePhoto(chosen->photoFile, chosen->Title())) {
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  // The large table takes the picture when it is chosen and can; else the classic table cuts it.
  if (StartOnLargeTable(s_, chosen->Name(), chosen->PackName())) {
    pictures_.Free();
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  // The puzzle in progress goes into the saved list first; one that cannot be saved stays.
  if (!KeepBeforeReplacing(s_)) {
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  PuzzleTable& table = s_.table;
  table.DiscardPuzzle();
  BuildNewPuzzle(table, s_.settings, chosen->Name(), chosen->PackName());
  if (!table.HasPuzzle()) {
    // The picture or the cut could not be used: the old puzzle is gone, so the menu comes back
    // over an empty table.
    pictures_.Free();
    s_.host.ResetButtons();
    s_.host.GoTo(Screen::MainMenu);
    ShowCursor(s_, Cursor::Arrow);
    return;
  }
  s_.host.NoteTableSaved();  // a fresh cut has nothing to lose yet
  s_.host.LeaveMainMenu();
  pictures_.Free();
  ShowCursor(s_, Cursor::Arrow);
  s_.host.GoTo(Screen::Play);
}
}  // namespace ui
