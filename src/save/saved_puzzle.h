// The two files of a saved puzzle, both block streams named after the puzzle's picture: the
// ".prv" preview (the thumbnail of the table) and the ".prp" puzzle file (the whole state).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "res/picture_previews.h"

class BlockFile;
class PackLibrary;
class Picture;
struct PixelLayout;
class PuzzleTable;
class ReplacedFile;
struct TableSnapshot;

namespace saved_puzzle {
constexpr int32_t kPreviewX = 252;
constexpr int32_t kPreviewY = 212;
constexpr int32_t kPreviewWidth = picture_previews::kPreviewWidth;
constexpr int32_t kPreviewHeight = picture_previews::kPreviewHeight;
constexpr int32_t kPreviewPixels = kPreviewWidth * kPreviewHeight;
// The rectangle and the pixels: 24 + 200 x 150 x 2 bytes of stream data.
constexpr uint32_t kPreviewBytes = 24 + kPreviewPixels * 2;
}  // namespace saved_puzzle

// `directory` (with its trailing '/') + name + extension (".prv", ".prp").
std::string SavedPuzzlePath(const std::string& directory, const char* name, const char* extension);

// The name the puzzle's two files are saved under in `directory`: the picture's name, unless a
// save of that name holds a picture of the same name from another pack; then the name with a
// short tag of its own pack ("Sunset~3fa1", at most 15 characters). So a save never replaces
// one of a different picture, and saves of one picture keep their plain name.
std::string SaveNameFor(const PuzzleTable& table, const std::string& directory);

struct SaveResult {
  bool ok = false;
  std::string name;  // the save's name (SaveNameFor)
  int error = 0;     // errno of the failure, for WriteFailureText
  explicit operator bool() const { return ok; }
};
// Writes both files of the puzzle on the table, with the thumbnail (kPreviewPixels, display
// layout; black when null) as its preview, into `directory`, and its picture's fingerprint file.
// All are written under names of their own and synced before the fingerprint, the puzzle file,
// then the preview replace the old ones; if any step fails, the old files stay as they were and
// no new file is left.
SaveResult SavePuzzle(const PuzzleTable& table, const uint16_t* thumbnail, const std::string& directory);
// The same under `name` (a plain name of at most 15 characters) instead of SaveNameFor's.
SaveResult SavePuzzleAs(const PuzzleTable& table, const uint16_t* thumbnail, const std::string& directory,
                        const std::string& name);

// The preview: the thumbnail rectangle, then `thumbnail` (in `layout`, the display's) as 5-6-5 pixels.
void WritePreviewFile(const uint16_t* thumbnail, BlockFile& stream, const PixelLayout& layout);
// Reads a preview into `pixels` (200 x 150, in the display's `layout`). False when the stream fails or the
// picture is not 200 x 150; then `pixels` holds nothing of use.
bool ReadPreviewFile(BlockFile& stream, uint16_t* pixels, const PixelLayout& layout);

// The puzzle file's fields in order: names, grid, options, hints, the tray with its groups, the
// loose groups.
void WritePuzzleFile(const TableSnapshot& table, BlockFile& stream);
void WritePuzzleFile(const PuzzleTable& table, BlockFile& stream);
// Why a saved puzzle could not be opened. PictureChanged: the picture of that name is not the one
// the puzzle was cut from (a player's photo replaced since), so its pieces do not fit it.
enum class LoadFailure { None, Missing, Damaged, PictureMissing, PictureChanged };
const char* LoadFailureText(LoadFailure failure);  // "the file is damaged", ...

// The picture a puzzle file was cut from is named, not stored: a fingerprint of its content lies
// beside it in a side file of its own ("NAME.prf" beside "NAME.prp", PATH + ".prf" beside any
// other puzzle file, as the resume slot's), so that the puzzle file keeps its layout. A puzzle
// file without one (an older save) opens on the names alone.
std::string FingerprintPath(const std::string& puzzlePath);
// The picture's size, pixels and colours (as 5-5-5, whatever the display's `layout` its palette
// is in); 0 for none.
uint64_t PictureFingerprint(const Picture* picture, const PixelLayout& layout);
// The side file for `fingerprint`, opened and written in `out` for a commit together with its
// puzzle file; false when it cannot be (then `out` has failed and says why).
bool PrepareFingerprintFile(const std::string& puzzlePath, uint64_t fingerprint, ReplacedFile& out);
// The fingerprint beside `puzzlePath`; false when there is none or the file is not one.
bool ReadFingerprintFile(const std::string& puzzlePath, uint64_t& fingerprint);

// A puzzle read and checked whole, not yet on the table.
struct LoadedPuzzle {
  struct Parts;
  std::unique_ptr<Parts> parts;
  LoadedPuzzle();
  ~LoadedPuzzle();
};
// Reads and checks a whole puzzle file (the checks of ReadPuzzleFile) without touching any table;
// its picture comes from `packs`.
LoadFailure LoadPuzzleFile(BlockFile& stream, PackLibrary* packs, LoadedPuzzle& out);
// LoadPuzzleFile on the file at `path`, refused as PictureChanged when its fingerprint file names
// another picture than the one now loaded.
LoadFailure LoadSavedPuzzle(const std::string& path, PackLibrary* packs, LoadedPuzzle& out);
// Puts a loaded puzzle on the table in place of its groups; false when there is none.
bool PlaceLoadedPuzzle(LoadedPuzzle& loaded, PuzzleTable& table);

// Reads a puzzle file onto the emptied table. Everything is read and checked before any of it is
// put on the table: a stream that fails, a name that is not a plain file name, a picture that no
// longer loads, a grid whose size is not the number of pieces read, counts outside 0..256, pieces
// of impossible size or place, or ids used twice refuse the whole puzzle. A refused puzzle leaves
// the table empty (no picture, no groups, no puzzle) and the tray where it was.
bool ReadPuzzleFile(PuzzleTable& table, BlockFile& stream);

// Opens the saved puzzle `name` of `directory` onto the emptied table, with the time played on it
// (the side file ".prt"; none counts as 0). False as ReadPuzzleFile refuses it.
bool OpenSavedPuzzle(PuzzleTable& table, const std::string& directory, const char* name);
