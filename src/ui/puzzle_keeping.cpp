// Saves made from the dialogs, each followed by a notice.
#include "ui/puzzle_keeping.h"

#include <string>

#include "gfx/notice.h"
#include "platform/files.h"
#include "puzzle/puzzle_flags.h"
#include "puzzle/puzzle_table.h"
#include "save/saved_puzzle.h"

namespace {
SaveResult Save(const ui::Services& s) { return SavePuzzle(s.table, s.host.Thumbnail(), s.files.data); }

std::string Failure(const char* what, const SaveResult& r) {
  return std::string(what) + WriteFailureText(r.error);
}
}  // namespace

bool SaveWithNotice(const ui::Services& s) {
  const SaveResult r = Save(s);
  ShowNotice(r.ok ? "Saved: " + r.name : Failure("Not saved: ", r));
  return r.ok;
}

bool KeepBeforeReplacing(const ui::Services& s, const char* replacingWith) {
  if (!s.table.puzzlePresent || s.table.noGame || ScenePosted) return true;
  if (replacingWith && SaveNameFor(s.table, s.files.data) == replacingWith) return true;
  const SaveResult r = Save(s);
  ShowNotice(r.ok ? "Your puzzle was saved as " + r.name : Failure("Your puzzle could not be saved: ", r));
  return r.ok;
}
