// The player's photos for one run of the game. A start only lists Pictures/ (names, sizes, times)
// against the index and the pack: what is new or changed waits, listed under the entry name it
// will have, and is converted when the player first starts a puzzle of it (ConvertNow) or, while
// the game is idle, by one background thread at the lowest priority, one photo at a time.
//
// Every photo is committed as it finishes: its entries appended to the pack (see PhotoPack),
// then the index written again. Only the thread that owns the store touches the pack, the index
// and the library; the background thread converts a file into bytes and hands them over. So a
// kill at any moment costs at most the photo being converted, and the index never names a
// picture the pack lacks (a kill between the two writes leaves a picture the index does not
// name yet, which the next start drops and converts again).
//
// The index names a photo as under way while it is converted. One interrupted conversion is
// tried once more; a photo whose second conversion is interrupted too (one that takes all the
// memory, or crashes the decoder) is told and then kept as unreadable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "photos/photo_folder.h"
#include "photos/photo_import.h"

class PackLibrary;

namespace photos {

class PhotoPack;

struct Photo {
  enum class State { Ready, Waiting, Failed };
  // file, stamp, display name and entry name (the one it will have while it waits)
  IndexRecord record;
  State state = State::Waiting;
  bool retried = false;  // a conversion of it was interrupted once
  bool indexed = true;   // a failed one is remembered as unreadable (not when only the write failed)
};

class PhotoStore {
 public:
  // Plans the folder `folder` (with its trailing '/'): quick, nothing is converted. Pictures the
  // index no longer names (removed or changed files) leave the pack's directory, and the index is
  // written when it changed. With `library`, the pack it has open is read again after each commit.
  explicit PhotoStore(const std::string& folder, PackLibrary* library = nullptr);
  // Stops the background thread; a photo it has finished is committed first.
  ~PhotoStore();
  PhotoStore(const PhotoStore&) = delete;
  PhotoStore& operator=(const PhotoStore&) = delete;

  // Every photo of Pictures/ the store takes, in file order.
  const std::vector<Photo>& Photos() const { return photos_; }
  const Photo* Find(const std::string& file) const;
  // The photo listed under the entry name `entry`, or null.
  const Photo* FindEntry(const std::string& entry) const;
  int Waiting() const;
  // Files this start leaves out (unreadable names, sub-folders, twice interrupted) and photos
  // that failed since; TakeFailures hands over those not told yet.
  std::vector<Skipped> TakeFailures();
  // The start could not write the pack or the index.
  bool WriteFailed() const { return writeFailed_; }

  // Converts and commits the file's photo now, on this thread; true when it has its picture
  // (also when it had it already). On failure `error` says why, for the player.
  bool ConvertNow(const std::string& file, std::string& error);
  // Every waiting photo, here and now (tools and tests).
  void ConvertAll();

  // The file's photo, while it waits, is the next the background thread takes.
  void ConvertSoon(const std::string& file) { preferred_ = IndexOf(file); }

  // Starts the background thread (once).
  void StartBackground();
  // Called on every frame: commits what the background thread finished and, when `idle`, gives
  // it the next waiting photo. True when a photo was committed.
  bool Pump(bool idle);
  // The background thread is converting a photo.
  bool Busy() const;
  // Frames still have work for Pump: a photo being converted or waiting for the thread.
  bool Pending() const { return worker_ && (Busy() || Waiting() > 0); }

  // Runs between a photo's pack write and its index write (a test kills the process there).
  void SetCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }
  // Photos converted in this run.
  int Converted() const { return converted_; }

 private:
  class Worker;
  size_t IndexOf(const std::string& file) const;
  // The index as it stands, with photo `underWay` (npos: none) and the background's photo named
  // as being converted.
  std::vector<IndexRecord> IndexRecords(size_t underWay) const;
  bool WriteIndexNow(size_t underWay);
  // Commits photo i; the index written names photo `next` (npos: none) as under way.
  void Commit(size_t i, bool ok, const imaging::StoredPhoto& photo, const std::string& error, size_t next);
  // Takes the background thread's finished photo, if any; true when it committed one.
  bool Collect(size_t next);
  // The first waiting photo other than `besides`; npos when none.
  size_t NextWaiting(size_t besides) const;

  std::string folder_;
  PackLibrary* library_;
  std::unique_ptr<PhotoPack> pack_;
  std::vector<Photo> photos_;
  std::vector<Skipped> failures_;
  bool writeFailed_ = false;
  std::function<void()> commitHook_;
  std::unique_ptr<Worker> worker_;
  size_t given_ = static_cast<size_t>(-1);  // the photo the background thread holds, or npos
  int converted_ = 0;
  size_t preferred_ = static_cast<size_t>(-1);  // taken before the others while it waits
};

}  // namespace photos
