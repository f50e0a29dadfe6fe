// Saves made from the dialogs, each followed by a notice.
#include "ui/puzzle_keeping.h"

#include <string>

#include "app/puzzle_app.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "puzzle/puzzle_table.h"
#include "save/saved_puzzle.h"

namespace {
SaveResult Save(PuzzleApp& app) { return SavePuzzle(app.table, app.thumbnail.get(), DataDirectory); }

std::string Failure(const char* what, const SaveResult& r) {
  return std::string(what) + WriteFailureText(r.error);
}
}  // namespace

bool SaveWithNotice(PuzzleApp& app) {
  const SaveResult r = Save(app);
  ShowNotice(r.ok ? "Saved: " + r.name : Failure("Not saved: ", r));
  return r.ok;
}

bool KeepBeforeReplacing(PuzzleApp& app, const char* replacingWith) {
  if (!app.table.HasPuzzle() || app.table.Solved()) return true;
  if (replacingWith && SaveNameFor(app.table, DataDirectory) == replacingWith) return true;
  const SaveResult r = Save(app);
  ShowNotice(r.ok ? "Your puzzle was saved as " + r.name : Failure("Your puzzle could not be saved: ", r));
  return r.ok;
}
