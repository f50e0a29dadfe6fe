// The player's photos for one run: the plan at start, conversions now or in the background, and
// each photo committed to the pack and the index as it finishes.
#include "photos/photo_store.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "pack/pack_library.h"
#include "photos/photo_import.h"
#include "photos/photo_pack.h"
#include "platform/files.h"

namespace photos {

namespace {
constexpr size_t kNone = static_cast<size_t>(-1);
constexpr const char* kInterruptedReason = "the game stopped twice while converting it (too large a picture?)";
constexpr const char* kNotStored = "it could not be stored: the player's folder cannot be written";
}  // namespace

// One thread that converts one file at a time into bytes, and nothing else: it never sees the
// pack, the index or the library.
class PhotoStore::Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool Idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !hasJob_ && !done_;
  }
  bool Busy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasJob_;
  }
  bool Finished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }
  void Give(size_t index, std::string path) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      index_ = index;
      path_ = std::move(path);
      hasJob_ = true;
    }
    wake_.notify_all();
  }
  // The finished photo, if there is one: its index, whether it converted, the bytes or the reason.
  bool Take(size_t& index, bool& ok, imaging::StoredPhoto& photo, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) return false;
    done_ = false;
    index = index_;
    ok = ok_;
    photo = std::move(result_);
    error = std::move(error_);
    return true;
  }
  // Waits until the photo under way is finished (at the end of the game).
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return !hasJob_; });
  }

 private:
  void Run() {
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || hasJob_; });
      if (!hasJob_) return;
      const std::string path = path_;
      lock.unlock();
      imaging::StoredPhoto photo;
      std::string error;
      const bool ok = imaging::ConvertPhoto(path, photo, error);
      lock.lock();
      result_ = std::move(photo);
      error_ = std::move(error);
      ok_ = ok;
      done_ = true;
      hasJob_ = false;
      finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  bool stop_ = false;
  bool hasJob_ = false;
  bool done_ = false;
  size_t index_ = 0;
  std::string path_;
  bool ok_ = false;
  imaging::StoredPhoto result_;
  std::string error_;
  std::thread thread_;  // last: it starts once everything above is made
};

PhotoStore::PhotoStore(const std::string& folder, PackLibrary* library)
    : folder_(folder), library_(library), pack_(std::make_unique<PhotoPack>(folder + kPackName)) {
  std::vector<IndexRecord> index;
  const bool haveIndex = ReadIndex(folder_ + kIndexName, index);
  const std::string pictures = folder_ + kPicturesFolder;
  std::vector<Skipped> unfit;
  std::set<std::string> taken;
  for (const std::string& file : ListPhotoFiles(pictures, &unfit)) {
    Photo p;
    p.record.file = file;
    p.record.display = DisplayNameForFile(file);
    if (!FileStamp(pictures + file, p.record.size, p.record.mtime)) continue;
    auto known = std::find_if(index.begin(), index.end(), [&](const IndexRecord& r) { return r.file == file; });
    const bool same = known != index.end() && known->size == p.record.size && known->mtime == p.record.mtime;
    if (same && known->entry.empty() && known->interrupted && !known->retried) {
      p.retried = true;  // one more try
    } else if (same && known->entry.empty()) {
      // Unreadable before, or interrupted twice, and unchanged since: not tried again; the
      // second interruption is told once.
      p.state = Photo::State::Failed;
      if (known->interrupted) failures_.push_back({file, kInterruptedReason});
    } else if (same && !taken.count(known->entry) && pack_->Has(known->entry)) {
      p.state = Photo::State::Ready;
      p.record.entry = known->entry;
      taken.insert(known->entry);
    }
    photos_.push_back(std::move(p));
  }
  failures_.insert(failures_.end(), unfit.begin(), unfit.end());
  // The names the waiting photos will have, in file order, kept from now on.
  for (Photo& p : photos_)
    if (p.state == Photo::State::Waiting) {
      p.record.entry = imaging::EntryNameForFile(p.record.file, taken);
      taken.insert(p.record.entry);
    }
  // The pack shows only what the index names: a removed or changed photo's old picture goes.
  std::set<std::string> ready;
  for (const Photo& p : photos_)
    if (p.state == Photo::State::Ready) ready.insert(p.record.entry);
  if (!pack_->KeepOnly(ready)) writeFailed_ = true;
  // With nothing to convert, what earlier appends and removed photos left behind may go (a
  // failure leaves the pack as it was, so it is not told).
  const uint64_t dead = pack_->DeadBytes();
  if (Waiting() == 0 && dead > 0 && pack_->Compact() && pack_->DeadBytes() < dead && library_) library_->Refresh(kPackName);
  // A folder with no photos and no index stays without one.
  const bool nothing = photos_.empty() && !haveIndex;
  if (!nothing && !WriteIndexNow(kNone)) writeFailed_ = true;
}

PhotoStore::~PhotoStore() {
  if (!worker_) return;
  // The photo under way is finished and kept rather than thrown away.
  worker_->Drain();
  Collect(kNone);
  worker_.reset();
}

const Photo* PhotoStore::Find(const std::string& file) const {
  const size_t i = IndexOf(file);
  return i == kNone ? nullptr : &photos_[i];
}

const Photo* PhotoStore::FindEntry(const std::string& entry) const {
  for (const Photo& p : photos_)
    if (p.record.entry == entry) return &p;
  return nullptr;
}

size_t PhotoStore::IndexOf(const std::string& file) const {
  for (size_t i = 0; i < photos_.size(); ++i)
    if (photos_[i].record.file == file) return i;
  return kNone;
}

int PhotoStore::Waiting() const {
  return static_cast<int>(std::count_if(photos_.begin(), photos_.end(), [](const Photo& p) { return p.state == Photo::State::Waiting; }));
}

std::vector<Skipped> PhotoStore::TakeFailures() { return std::exchange(failures_, {}); }

std::vector<IndexRecord> PhotoStore::IndexRecords(size_t underWay) const {
  std::vector<IndexRecord> records;
  for (size_t i = 0; i < photos_.size(); ++i) {
    const Photo& p = photos_[i];
    IndexRecord r = p.record;
    // The background's photo is under way as well as the one named.
    const bool now = i == underWay || (i == given_ && p.state == Photo::State::Waiting);
    if (p.state == Photo::State::Ready) {
      r.interrupted = r.retried = false;
    } else if (p.state == Photo::State::Failed) {
      if (!p.indexed) continue;
      r.entry.clear();
      r.interrupted = r.retried = false;
    } else if (now || p.retried) {
      // Under way now, or interrupted once already: the next start knows how far it got.
      r.entry.clear();
      r.interrupted = true;
      r.retried = now && p.retried;
    } else {
      continue;  // waiting: new to the next start as well
    }
    records.push_back(std::move(r));
  }
  return records;
}

bool PhotoStore::WriteIndexNow(size_t underWay) {
  const std::vector<IndexRecord> records = IndexRecords(underWay);
  std::vector<IndexRecord> before;
  if (ReadIndex(folder_ + kIndexName, before) && before == records) return true;
  return WriteIndex(folder_ + kIndexName, records);
}

void PhotoStore::Commit(size_t i, bool ok, const imaging::StoredPhoto& photo, const std::string& error, size_t next) {
  Photo& p = photos_[i];
  if (p.state != Photo::State::Waiting) {  // converted meanwhile on the other road
    if (next != kNone) WriteIndexNow(next);
    return;
  }
  ++converted_;
  if (!ok) {
    p.state = Photo::State::Failed;
    failures_.push_back({p.record.file, error});
    if (commitHook_) commitHook_();
    if (!WriteIndexNow(next)) writeFailed_ = true;
    return;
  }
  // The index that names the photo is made and synced first, and moved into place right after
  // the pack's header names the photo: a kill between the two finds a rename to do, not a sync.
  // It names the next photo under way too, so that one write a photo does for both.
  p.state = Photo::State::Ready;
  ReplacedFile index;
  const std::string text = IndexText(IndexRecords(next));
  const bool prepared = index.Open(folder_ + kIndexName) && index.Write(text.data(), text.size()) && index.Finish();
  if (!pack_->Add(p.record.entry, photo)) {
    // Only this run gives up on it: the next start tries again.
    index.Abandon();
    p.state = Photo::State::Failed;
    p.indexed = false;
    failures_.push_back({p.record.file, kNotStored});
    if (commitHook_) commitHook_();
    if (!WriteIndexNow(next)) writeFailed_ = true;
    return;
  }
  if (commitHook_) commitHook_();
  if (!(prepared && index.Commit()) && !WriteIndexNow(next)) writeFailed_ = true;
  if (library_) library_->Refresh(kPackName);
}

bool PhotoStore::ConvertNow(const std::string& file, std::string& error) {
  const size_t i = IndexOf(file);
  if (i == kNone) {
    error = "the photo is no longer there";
    return false;
  }
  if (photos_[i].state == Photo::State::Waiting) {
    // The background thread may hold another photo, or this one: this thread does not wait for a
    // thread that runs last; what that one brings for this photo is dropped.
    WriteIndexNow(i);
    imaging::StoredPhoto photo;
    std::string why;
    const bool ok = imaging::ConvertPhoto(folder_ + kPicturesFolder + file, photo, why);
    Commit(i, ok, photo, why, kNone);
  }
  const Photo& p = photos_[i];
  if (p.state == Photo::State::Ready) return true;
  error = "it cannot be read";
  for (auto it = failures_.rbegin(); it != failures_.rend(); ++it)
    if (it->file == file) {
      error = it->reason;
      break;
    }
  return false;
}

void PhotoStore::ConvertAll() {
  std::string error;
  for (size_t i = 0; i < photos_.size(); ++i)
    if (photos_[i].state == Photo::State::Waiting) ConvertNow(photos_[i].record.file, error);
}

void PhotoStore::StartBackground() {
  if (!worker_ && Waiting() > 0) worker_ = std::make_unique<Worker>();
}

bool PhotoStore::Busy() const { return worker_ && worker_->Busy(); }

bool PhotoStore::Collect(size_t next) {
  size_t i = 0;
  bool ok = false;
  imaging::StoredPhoto photo;
  std::string error;
  if (!worker_ || !worker_->Take(i, ok, photo, error)) return false;
  given_ = kNone;
  if (i >= photos_.size()) return false;
  const bool waiting = photos_[i].state == Photo::State::Waiting;
  if (next == i) next = NextWaiting(i);
  Commit(i, ok, photo, error, next);
  return waiting;
}

size_t PhotoStore::NextWaiting(size_t besides) const {
  if (preferred_ < photos_.size() && preferred_ != besides && photos_[preferred_].state == Photo::State::Waiting)
    return preferred_;
  for (size_t k = 0; k < photos_.size(); ++k)
    if (k != besides && photos_[k].state == Photo::State::Waiting) return k;
  return kNone;
}

bool PhotoStore::Pump(bool idle) {
  if (!worker_) return false;
  // The next photo is chosen before the finished one is committed, so that one index write
  // records both. The worker is free once its photo is taken.
  const bool finished = worker_->Finished();
  size_t next = idle && (finished || worker_->Idle()) ? NextWaiting(kNone) : kNone;
  bool committed = false;
  if (finished) {
    committed = Collect(next);
    ReturnFreedMemory();  // the photo's buffers were the worker's
    next = idle ? NextWaiting(kNone) : kNone;
  } else if (next != kNone) {
    WriteIndexNow(next);
  }
  if (next != kNone && worker_->Idle()) {
    given_ = next;
    worker_->Give(next, folder_ + kPicturesFolder + photos_[next].record.file);
  }
  return committed;
}

}  // namespace photos
