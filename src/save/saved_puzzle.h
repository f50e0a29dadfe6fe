// The two files of a saved puzzle, both block streams named after the puzzle's picture: the
// ".prv" preview (the thumbnail of the table) and the ".prp" puzzle file (the whole state).
#pragma once

#include <cstdint>
#include <string>

class BlockFile;
class PuzzleTable;

namespace saved_puzzle {
constexpr int32_t kPreviewX = 252;
constexpr int32_t kPreviewY = 212;
constexpr int32_t kPreviewWidth = 200;
constexpr int32_t kPreviewHeight = 150;
constexpr int32_t kPreviewPixels = kPreviewWidth * kPreviewHeight;
// The rectangle and the pixels: 24 + 200 x 150 x 2 bytes of stream data.
constexpr uint32_t kPreviewBytes = 24 + kPreviewPixels * 2;
}  // namespace saved_puzzle

// `directory` (with its trailing '/') + name + extension (".prv", ".prp").
std::string SavedPuzzlePath(const std::string& directory, const char* name, const char* extension);

// Writes both files of the puzzle on the table, with the thumbnail (kPreviewPixels, display
// layout; black when null) as its preview, into `directory`, the puzzle file first, so that
// a listed preview always has its puzzle. Each file replaces the earlier one only once it has
// been written in full; when the puzzle file fails, the preview is not written and the previous
// save stays as it was. True when both were written.
bool SavePuzzle(const PuzzleTable& table, const uint16_t* thumbnail, const std::string& directory);

// The preview: the thumbnail rectangle, then `thumbnail` (display layout) as 5-6-5 pixels.
void WritePreviewFile(const uint16_t* thumbnail, BlockFile& stream);
// Reads a preview into `pixels` (200 x 150, display layout). False when the stream fails or the
// picture is not 200 x 150; then `pixels` holds nothing of use.
bool ReadPreviewFile(BlockFile& stream, uint16_t* pixels);

// The puzzle file's fields in order: names, grid, options, hints, the tray with its groups, the
// loose groups.
void WritePuzzleFile(const PuzzleTable& table, BlockFile& stream);
// Reads a puzzle file onto the emptied table. Everything is read and checked before any of it is
// put on the table: a stream that fails, a name that is not a plain file name, a picture that no
// longer loads, a grid whose size is not the number of pieces read, counts outside 0..256, pieces
// of impossible size or place, or ids used twice refuse the whole puzzle. A refused puzzle leaves
// the table empty (no picture, no groups, `puzzlePresent` false) and the tray where it was.
bool ReadPuzzleFile(PuzzleTable& table, BlockFile& stream);

// Opens the saved puzzle `name` of `directory` onto the emptied table, with the time played on it
// (the side file ".prt"; none counts as 0). False as ReadPuzzleFile refuses it.
bool OpenSavedPuzzle(PuzzleTable& table, const std::string& directory, const char* name);
