// Saves made from the dialogs, each followed by a notice.
#include "ui/puzzle_keeping.h"

#include <string>

#include "gfx/display.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "puzzle/puzzle_table.h"
#include "save/saved_puzzle.h"

namespace {
// Writes the table's puzzle into the data folder and turns the result into a notice and a true or
// false. AnotherSaveName finds a free name to pass to the naming SaveWithNotice, and a false from
// KeepBeforeReplacing tells its caller to leave the table alone.
SaveResult Save(const ui::Services& s) { return SavePuzzle(s.table, s.host.Thumbnail(), s.files.data); }

std::string Failure(const char* what, const SaveResult& r) {
  return std::string(what) + WriteFailureText(r.error);
}
}  // namespace

namespace {
bool Told(const ui::Services& s, const SaveResult& r) {
  s.display.Notices().Show(r.ok ? "Saved: " + r.name : Failure("Not saved: ", r));
  if (r.ok) s.host.NoteTableSaved();
  return r.ok;
}
}  // namespace

bool SaveWithNotice(const ui::Services& s) { return Told(s, Save(s)); }

bool SaveWithNotice(const ui::Services& s, const std::string& name) {
  return Told(s, SavePuzzleAs(s.table, s.host.Thumbnail(), s.files.data, name));
}

std::string AnotherSaveName(const ui::Services& s) {
  const std::string base = SaveNameFor(s.table, s.files.data);
  for (int n = 2; n < 1000; ++n) {
    const std::string suffix = " " + std::to_string(n);
    // The base is cut so that name and suffix fit 15 characters: " 12" takes 3 and leaves 12, and
    // spaces at the cut are dropped.
    std::string name = base.substr(0, 15 - suffix.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    name += suffix;
    // A name counts as free only when neither of the two save files exists.
    if (!FileExists(SavedPuzzlePath(s.files.data, name.c_str(), ".prp")) &&
        !FileExists(SavedPuzzlePath(s.files.data, name.c_str(), ".prv")))
      return name;
  }
  return std::string();
}

bool KeepBeforeReplacing(const ui::Services& s, const char* replacingWith) {
  if (!s.table.HasPuzzle() || s.table.Solved()) return true;
  if (replacingWith && SaveNameFor(s.table, s.files.data) == replacingWith) return true;
  const SaveResult r = Save(s);
  s.display.Notices().Show(r.ok ? "Your puzzle was saved as " + r.name : Failure("Your puzzle could not be saved: ", r));
  return r.ok;
}
