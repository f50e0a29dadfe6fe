// A saved puzzle of the large table: its whole felt::State in a file of its own ("NAME.prl"),
// beside a classic preview ("NAME.prv", so that the open dialog lists it with its thumbnail) and
// its picture's fingerprint ("NAME.prl.prf"). The cut is not stored: it is made again from the
// picture's size, the count and the seed.
//
// The layout, all little-endian:
//   0   8  magic "TsFelt\r\n"
//   8   4  version (2; a file of version 1, whose preview has no magnified centre, is read with
//           the centre at the picture's)
//  12   4  body length
//  16   .  body: every field of the state, in the order felt_state.h declares them
//   .   8  digest of everything before it
// A file that is short, longer than it says, damaged anywhere, of another version, or whose
// state does not hold together (a piece twice or missing, a group in no tray, a size out of
// range) is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "felt/felt_check.h"
#include "felt/felt_state.h"
#include "save/saved_puzzle.h"

class FullColourPicture;
class PackLibrary;

namespace felt_save {
constexpr const char* kExtension = ".prl";
constexpr uint32_t kVersion = 2;
constexpr uint32_t kFirstVersion = 1;  // read as well
constexpr size_t kHeaderBytes = 16;
constexpr size_t kDigestBytes = 8;
constexpr int32_t kMaxPieces = 4096;  // of a cut: the groups' members run from 0 to cols x rows - 1
constexpr int32_t kMaxNameBytes = static_cast<int32_t>(felt::kMaxTrayName);
// The model's range: far beyond any felt, and far from overflow when boxes are summed.
constexpr int32_t kMaxCoordinate = felt::kMaxCoordinate;
}  // namespace felt_save

// The whole file for `state`. Names longer than kMaxNameBytes are cut at a character's start.
std::vector<uint8_t> EncodeFeltState(const felt::State& state);
// Reads a whole file into `out`; `out` is changed only when None is returned (else Damaged).
LoadFailure DecodeFeltState(const uint8_t* data, size_t length, felt::State& out);

// The digest the file ends with, of the `length` bytes before it.
uint64_t FeltFileDigest(const uint8_t* data, size_t length);

// The picture's size and pixels, for the side file beside a large save; 0 for none.
uint64_t FullColourFingerprint(const FullColourPicture& picture);

// The name the save of `state` goes under in `directory`: the picture's name, unless a classic
// save holds that name or a large save of it is of a picture of another pack; then the name with
// a tag of its own ("Sunset~3fa1"), never one a classic save of the same picture takes.
std::string FeltSaveNameFor(const felt::State& state, const std::string& directory);

// Writes the state, `thumbnail` (200 x 150, in the display's `layout`; black when null) as its preview and
// the picture's fingerprint into `directory` under `name` (FeltSaveNameFor when empty). All are
// written under names of their own and synced, then committed together; on any failure the old
// files stay and no new file is left. A state the reader would refuse is not written (EINVAL).
SaveResult SaveFeltPuzzle(const felt::State& state, const uint16_t* thumbnail, const PixelLayout& layout, uint64_t pictureFingerprint,
                          const std::string& directory, const std::string& name = std::string());

// The state at `path` alone (no picture is read): Missing, Damaged or None; `out` is changed
// only on None.
LoadFailure ReadFeltFile(const std::string& path, felt::State& out);
// ReadFeltFile, then its picture from `packs` into `picture` (PictureMissing when it is not
// there or not of the saved size; PictureChanged when the fingerprint beside the file names
// another), then the state against its cut made again, as the table checks it (Damaged when it
// does not fit: a group whose pieces do not touch, say). `out` and `picture` are changed only
// on None.
LoadFailure LoadFeltPuzzle(const std::string& path, PackLibrary* packs, felt::State& out, FullColourPicture& picture);

// The state alone at `path` with its fingerprint file (the resume slot's; no preview): both
// synced and committed together; the side file only when `writeFingerprint`. False, with
// `error` the errno, when anything failed (EINVAL: a state the reader would refuse); then the
// old files stay.
bool WriteFeltFile(const std::string& path, const felt::State& state, uint64_t pictureFingerprint,
                   bool writeFingerprint, int& error);
