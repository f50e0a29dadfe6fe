// libFuzzer target: the kept options of a new puzzle, read from a file as the game reads it. A read
// that fails leaves the settings as they were; one that succeeds holds an offered cut and limits in
// 0..999, changes nothing but the kept options, and what it gives is written and read back the same.
// The same bytes as the table file: the kind and an offered large count, or nothing changed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "puzzle/cut_choices.h"
#include "save/settings_file.h"

namespace {
// Any value but the defaults, so that a field the reader should not touch shows when it does.
PuzzleSettings Marked() {
  PuzzleSettings s;
  std::strcpy(s.cutName, "marked");
  std::strcpy(s.cutPack, "pack");
  s.rotationEnabled = false;
  s.joinEnabled = false;
  s.turnHintLimit = -7;
  s.fetchHintLimit = -8;
  s.fetchHintsUsed = 3;
  s.turnHintsUsed = 4;
  return s;
}

bool Same(const PuzzleSettings& a, const PuzzleSettings& b) {
  return std::strcmp(a.cutName, b.cutName) == 0 && std::strcmp(a.cutPack, b.cutPack) == 0 &&
         a.rotationEnabled == b.rotationEnabled && a.joinEnabled == b.joinEnabled &&
         a.turnHintLimit == b.turnHintLimit && a.fetchHintLimit == b.fetchHintLimit &&
         a.fetchHintsUsed == b.fetchHintsUsed && a.turnHintsUsed == b.turnHintsUsed;
}

bool Offered(const char* cut) {
  for (const CutChoice& c : kCutChoices)
    if (std::strcmp(cut, c.name) == 0) return true;
  return false;
}

// The table file: refused untouched, or an offered count that comes back the same.
void CheckTableChoice(fuzz::MemoryFile& file) {
  PuzzleSettings read = Marked();
  read.tableKind = static_cast<TableKind>(7);
  read.largeCount = -1;
  if (!ReadTableChoiceFile(file.Path(), read)) {
    if (static_cast<int>(read.tableKind) != 7 || read.largeCount != -1 || !Same(read, Marked())) __builtin_trap();
    return;
  }
  if ((read.tableKind != TableKind::Classic && read.tableKind != TableKind::Large) || !IsLargeCount(read.largeCount) ||
      !Same(read, Marked()))
    __builtin_trap();
  PuzzleSettings again;
  if (!ParseTableChoice(FormatTableChoice(read), again) || again.tableKind != read.tableKind ||
      again.largeCount != read.largeCount)
    __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryFile file;
  file.Set({data, size});
  CheckTableChoice(file);
  file.Set({data, size});
  const PuzzleSettings before = Marked();
  PuzzleSettings read = before;
  if (!ReadSettingsFile(file.Path(), read)) {
    if (!Same(read, before)) __builtin_trap();
    return 0;
  }
  if (size > settings_file::kMaxBytes || !Offered(read.cutName)) __builtin_trap();
  if (read.turnHintLimit < 0 || read.turnHintLimit > 999 || read.fetchHintLimit < 0 || read.fetchHintLimit > 999)
    __builtin_trap();
  // Only the kept options change: the pack and the hints used stay.
  PuzzleSettings kept = read;
  std::strcpy(kept.cutPack, before.cutPack);
  kept.fetchHintsUsed = before.fetchHintsUsed;
  kept.turnHintsUsed = before.turnHintsUsed;
  if (!Same(kept, read)) __builtin_trap();
  // Written and read back, through the same file, into other settings.
  const std::string text = FormatSettings(read);
  file.Set({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  PuzzleSettings again = before;
  if (!ReadSettingsFile(file.Path(), again) || !Same(again, read)) __builtin_trap();
  return 0;
}
