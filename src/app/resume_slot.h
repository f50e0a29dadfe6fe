// The resume slot: the puzzle on the table, kept continuously in the saved-puzzle format under a
// name the open dialog does not list, so that a game ended in any way (a quit, a crash, a killed
// process, a lost display) comes back with the same puzzle on the table.
#pragma once

#include <cstdint>
#include <string>

#include "felt/felt_state.h"
#include "save/saved_puzzle.h"

class FullColourPicture;
class PackLibrary;
class PuzzleApp;
class PuzzleTable;

class ResumeSlot {
 public:
  // A change is kept at the latest this many frame ticks (about 5 s) after it was made; sooner,
  // once the table has stood still for kSettleTicks.
  static constexpr int kMaxDelayTicks = 75;
  static constexpr int kSettleTicks = 3;
  // The slot's file in the data folder: no preview, and an extension the saved list never reads.
  static constexpr const char* kFileName = "table.resume";

  // The real game keeps its puzzle; the scripted driver and tests only when asked to, since
  // several of them may share one folder.
  void Enable(const std::string& directory);
  bool Enabled() const { return enabled_; }
  // A change of the table waits for the ticks that keep it.
  bool Pending() const { return enabled_ && pendingTicks_ > 0; }
  std::string Path() const { return directory_ + kFileName; }
  // The time played on the kept puzzle, in a side file as beside a save.
  std::string TimePath() const { return Path() + ".prt"; }
  // The fingerprint of its picture, in a side file too (FingerprintPath): a kept puzzle whose
  // picture has changed since stays in its files and the game starts at the menu.
  std::string PicturePath() const { return Path() + ".prf"; }

  // At start-up, with the menus not yet entered: the kept puzzle onto the empty table. True
  // when it is there (the caller then shows the menu over it).
  bool Restore(PuzzleApp& app);
  // Every frame tick: writes the table when it has changed and the delay has run out.
  void Tick(PuzzleApp& app);
  // Focus loss and every way out: writes the table now if it changed since the last write.
  void WriteNow(PuzzleApp& app);
  // A solved puzzle and a quit without saving: the slot is emptied and stays so until the table
  // changes again (a new or opened puzzle).
  void Clear(const PuzzleTable& table);

  // The large table's puzzle, kept beside the classic one in its own layout (felt_save.h) with its
  // picture's fingerprint; the time played is in the state. The picture's side file is written
  // only when the picture changes. False when it could not be kept; the old files stay.
  static constexpr const char* kLargeFileName = "large.resume";
  std::string LargePath() const { return directory_ + kLargeFileName; }
  bool WriteLarge(const felt::State& state, uint64_t pictureFingerprint);
  // The kept large puzzle with its picture (LoadFeltPuzzle); Missing when none is kept or the
  // slot is off. `out` and `picture` are changed only on None.
  LoadFailure ReadLarge(PackLibrary* packs, felt::State& out, FullColourPicture& picture);
  void ClearLarge();

  // What the table holds, as far as the slot keeps it: names, options, hints, the tray, and the
  // id, place and turn of every piece of every group in order.
  static uint64_t Fingerprint(const PuzzleTable& table);

 private:
  bool Write(PuzzleApp& app, uint64_t fingerprint);

  bool enabled_ = false;
  std::string directory_;
  uint64_t written_ = 0;  // the fingerprint last kept (or cleared)
  uint64_t seen_ = 0;     // the fingerprint of the last tick
  int pendingTicks_ = 0;  // ticks since the first change not yet kept
  int quietTicks_ = 0;    // ticks since the table last changed
  bool lastWriteFailed_ = false;
  bool kept_ = false;  // the slot's file holds the table of `written_` (not cleared since)
  // What the fingerprint file holds, when known: it is written only when the picture changes.
  bool pictureKnown_ = false;
  uint64_t picture_ = 0;
  bool largePictureKnown_ = false;  // the same for the large puzzle's side file
  uint64_t largePicture_ = 0;
};
