// Keeping the table in the resume slot: a cheap fingerprint every tick, a write when it changed.
#include "app/resume_slot.h"

#include <cstring>
#include <string>

#include "app/puzzle_app.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"
#include "res/puzzle_picture.h"
#include "res/full_colour_picture.h"
#include "save/block_file.h"
#include "save/felt_save.h"
#include "save/played_time.h"
#include "save/saved_puzzle.h"

namespace {
// Taken every tick over every piece: a word at a time.
struct Hash {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  // A 16-byte name field, whole.
  void AddName(const char* name) {
    uint64_t words[2];
    std::memcpy(words, name, sizeof words);
    Add(words[0]);
    Add(words[1]);
  }
};

void AddGroup(Hash& h, const Piece* lead) {
  h.Add(lead ? static_cast<uint64_t>(lead->groupSize) : ~0ull);
  for (const Piece* p = lead; p; p = p->next.get()) {
    const PieceShape* s = p->shape.get();
    if (!s) continue;
    h.Add(static_cast<uint64_t>(s->id) | static_cast<uint64_t>(s->turn) << 8);
    h.Add(static_cast<uint64_t>(static_cast<uint32_t>(s->x)) << 32 | static_cast<uint32_t>(s->y));
  }
}

// A solved puzzle, or none: nothing to keep.
bool NothingToKeep(const PuzzleApp& app) { return !app.table().HasPuzzle() || app.table().Solved(); }
}  // namespace

uint64_t ResumeSlot::Fingerprint(const PuzzleTable& t) {
  Hash h;
  h.AddName(t.PuzzleName());
  h.AddName(t.PuzzlePack());
  h.AddName(t.Settings().cutName);
  h.Add(static_cast<uint64_t>(t.GridW()) << 32 | static_cast<uint32_t>(t.GridH()));
  const PuzzleSettings& s = t.Settings();
  h.Add(static_cast<uint64_t>(s.rotationEnabled) << 1 | static_cast<uint64_t>(s.joinEnabled));
  for (int32_t v : {s.fetchHintsUsed, s.fetchHintLimit, s.turnHintsUsed, s.turnHintLimit})
    h.Add(static_cast<uint32_t>(v));
  const PieceTray& tray = t.Tray();
  for (int32_t v : {tray.Rect().x, tray.Rect().y, tray.Rect().width, tray.Rect().height, tray.Count()})
    h.Add(static_cast<uint32_t>(v));
  for (int32_t i = 0; i < tray.Count(); ++i) AddGroup(h, tray.Group(i));
  h.Add(static_cast<uint32_t>(t.LooseCount()));
  for (int32_t i = 0; i < t.LooseCount(); ++i) AddGroup(h, t.Loose(i));
  return h.h;
}

void ResumeSlot::Enable(const std::string& directory) {
  enabled_ = true;
  directory_ = directory;
}

bool ResumeSlot::Restore(PuzzleApp& app) {
  if (!enabled_ || !FileExists(Path())) return false;
  LoadedPuzzle loaded;
  const LoadFailure failure = LoadSavedPuzzle(Path(), app.table().Packs(), loaded);
  if (failure != LoadFailure::None) {
    app.TableDisplay().Notices().Show(std::string("Your last puzzle could not be kept: ") + LoadFailureText(failure));
    return false;
  }
  app.table().DiscardPuzzle();
  if (!PlaceLoadedPuzzle(loaded, app.table())) return false;
  app.table().SetPlayedMs(ReadPlayedTime(TimePath()));
  // Loaded, so the fingerprint file, if there is one, names this picture.
  pictureKnown_ = ReadFingerprintFile(Path(), picture_);
  written_ = seen_ = Fingerprint(app.table());
  kept_ = true;
  pendingTicks_ = quietTicks_ = 0;
  app.TableDisplay().Notices().Show("Your puzzle was kept");
  return true;
}

void ResumeSlot::Tick(PuzzleApp& app) {
  if (!enabled_) return;
  if (NothingToKeep(app)) {
    if (app.table().HasPuzzle() && app.table().Solved()) Clear(app.table());
    pendingTicks_ = quietTicks_ = 0;
    return;
  }
  const uint64_t now = Fingerprint(app.table());
  if (now == written_) {
    seen_ = now;
    pendingTicks_ = quietTicks_ = 0;
    return;
  }
  quietTicks_ = now == seen_ ? quietTicks_ + 1 : 0;
  seen_ = now;
  ++pendingTicks_;
  if (pendingTicks_ >= kMaxDelayTicks || quietTicks_ >= kSettleTicks) Write(app, now);
}

void ResumeSlot::WriteNow(PuzzleApp& app) {
  if (!enabled_ || NothingToKeep(app)) return;
  const uint64_t now = Fingerprint(app.table());
  if (now != written_) {
    Write(app, now);
  } else if (kept_) {
    WritePlayedTime(TimePath(), app.table().PlayedMs());  // the table is kept; the clock ran on
  }
}

void ResumeSlot::Clear(const PuzzleTable& table) {
  if (!enabled_) return;
  DeleteFile(Path());
  DeleteFile(TimePath());
  DeleteFile(PicturePath());
  pictureKnown_ = false;
  // Let go: the way out that follows keeps neither the table nor its time.
  kept_ = false;
  written_ = seen_ = Fingerprint(table);
  pendingTicks_ = quietTicks_ = 0;
}

bool ResumeSlot::Write(PuzzleApp& app, uint64_t fingerprint) {
  // Written every few seconds of play: the fast compression keeps a write well inside a frame.
  BlockFile stream(Path(), BlockFile::Mode::Write, 1);
  WritePuzzleFile(app.table(), stream);
  // A new picture's fingerprint goes in with the table, first, as beside a save.
  const uint64_t picture = PictureFingerprint(app.table().Picture(), app.TableDisplay().Layout());
  bool ok = false;
  int error = 0;
  if (pictureKnown_ && picture == picture_) {
    ok = stream.Close();
    error = stream.Error();
  } else {
    ReplacedFile side;
    const bool prepared = PrepareFingerprintFile(Path(), picture, side);
    ok = stream.Finish() && prepared && CommitTogether({&side, stream.Output()});
    stream.Committed();
    if (!ok) stream.Abandon();
    error = stream.Error() ? stream.Error() : side.Error();
    pictureKnown_ = ok;
    picture_ = picture;
  }
  // A failure is told once, not every tick; the next change tries again.
  if (!ok && !lastWriteFailed_)
    app.TableDisplay().Notices().Show(std::string("Your puzzle cannot be kept: ") + WriteFailureText(error));
  lastWriteFailed_ = !ok;
  if (ok) {
    written_ = fingerprint;
    kept_ = true;
    WritePlayedTime(TimePath(), app.table().PlayedMs());
  }
  pendingTicks_ = 0;
  // After a failure only the delay brings the next try, not every pause of the table.
  quietTicks_ = ok ? 0 : -kMaxDelayTicks;
  return ok;
}

bool ResumeSlot::WriteLarge(const felt::State& state, uint64_t pictureFingerprint) {
  if (!enabled_) return false;
  const bool newPicture = !largePictureKnown_ || pictureFingerprint != largePicture_;
  int error = 0;
  const bool ok = WriteFeltFile(LargePath(), state, pictureFingerprint, newPicture, error);
  if (newPicture) {
    largePictureKnown_ = ok;
    largePicture_ = pictureFingerprint;
  }
  return ok;
}

LoadFailure ResumeSlot::ReadLarge(PackLibrary* packs, felt::State& out, FullColourPicture& picture) {
  if (!enabled_) return LoadFailure::Missing;
  const LoadFailure failure = LoadFeltPuzzle(LargePath(), packs, out, picture);
  if (failure == LoadFailure::None) largePictureKnown_ = ReadFingerprintFile(LargePath(), largePicture_);
  return failure;
}

void ResumeSlot::ClearLarge() {
  if (!enabled_) return;
  DeleteFile(LargePath());
  DeleteFile(FingerprintPath(LargePath()));
  largePictureKnown_ = false;
}
