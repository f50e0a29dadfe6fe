// File services, the clock and the executable's folder. Plain POSIX underneath; both backends share
// them. Paths are byte strings; names found by FindFiles are plain names, not paths. Game code
// opens every file through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

bool FileExists(const std::string& path);
// The whole file into `out`. False, with `out` empty, when it cannot be opened or read, when it
// holds more than `cap` bytes, or when there is no memory for it.
bool ReadWholeFile(const std::string& path, size_t cap, std::string& out);
// A descriptor for reading a regular file, or -1 (also for pipes and devices, which a data file
// never is and which could block the game).
int OpenForRead(const std::string& path);
// write() and read() until every byte has moved; false on an error or an early end of file.
bool WriteAll(int fd, const void* data, size_t length);
bool ReadAll(int fd, void* data, size_t length);
// Up to `count` bytes at `position`, leaving the descriptor's offset alone (readers share
// descriptors): the number read, fewer at the end of the file or on an error.
size_t ReadFileAt(int fd, uint64_t position, void* buffer, size_t count);
// A descriptor for reading and writing an existing regular file in place (a link is not followed),
// or -1: for a file that only ever grows and changes in one small place (the photo pack).
int OpenForUpdate(const std::string& path);
// All `length` bytes at `position`, leaving the descriptor's offset alone; false on an error.
bool WriteFileAt(int fd, uint64_t position, const void* data, size_t length);
// Bytes in the open file, 0 when that cannot be told.
uint64_t FileSizeOf(int fd);
// Closes the descriptor; false when the system reports a failure (a write may have been lost).
bool CloseFile(int fd);
// Names of the regular files in `directory` (empty = the current directory) whose extension equals
// `extension` (".yav") ignoring case, sorted by byte value so that a listing is stable.
std::vector<std::string> FindFiles(const std::string& directory, std::string_view extension);
// Names of the folders inside `directory` (links to folders too), sorted; no "." or "..".
std::vector<std::string> FindFolders(const std::string& directory);
// Creates the folder; false when it could not be made (an existing folder also gives false).
bool MakeDirectory(const std::string& path);
// Opens a new file for writing, failing when the name is taken (also by a link or a pipe, which
// are never followed or opened). Returns a descriptor, or -1.
int CreateNewFile(const std::string& path);
bool DeleteFile(const std::string& path);
// The rename alone, within one folder.
bool RenameFile(const std::string& from, const std::string& to);
// Flushes the descriptor's data to the disk; true also where the file system cannot sync.
bool SyncFile(int fd);
// Flushes the folder's entries (a rename in it) to the disk; true where that cannot be done.
bool SyncFolderOf(const std::string& path);
// `path` made absolute against the current folder when it is relative.
std::string AbsolutePath(const std::string& path);

// The one writer of every file the game replaces (saves, the resume slot and its time, the
// settings, the photo index, pack and copies): the bytes go to a new file of a name of its own
// beside `path` (CreateTemporaryBeside: made with O_EXCL, so no link is followed and no pipe
// opened), which is synced and only then moved over `path`, and the folder synced after it. So
// `path` holds the old file or the whole new one, never half, and any failure leaves the old one.
class ReplacedFile {
 public:
  ReplacedFile() = default;
  explicit ReplacedFile(const std::string& path) { Open(path); }
  // Abandons a file not committed.
  ~ReplacedFile() { Abandon(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  bool Open(const std::string& path);
  // False once anything failed.
  bool Write(const void* data, size_t length);
  // Syncs and closes the new file; on a failure it is deleted. Done by Commit when not yet.
  bool Finish();
  // Moves the finished file over `path` (refused when a folder stands there) and syncs the folder.
  bool Commit();
  // Deletes the new file; `path` stays as it was. Harmless when there is none.
  void Abandon();

  bool Failed() const { return state_ == State::Failed; }
  // The errno of the first failure, for WriteFailureText; 0 when none.
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }
  const std::string& TemporaryPath() const { return temp_; }

 private:
  friend bool CommitTogether(std::initializer_list<ReplacedFile*> files);
  enum class State { Closed, Writing, Finished, Committed, Failed };
  void Fail(int error);
  std::string path_, temp_;
  int fd_ = -1;
  State state_ = State::Closed;
  int error_ = 0;
};
// Commits every file or none. All are finished first; only when every one is whole and no folder
// stands at any of their names are they moved into place, in the order given. Should a move fail
// after others were made, those are undone from links to the old files kept until the end (or
// deleted where there was no old file). False when anything failed; the files' Error() say why.
bool CommitTogether(std::initializer_list<ReplacedFile*> files);
// `length` bytes as the whole new contents of `path`, through a ReplacedFile. False with errno set.
bool WriteReplacingFile(const std::string& path, const void* data, size_t length);

// A new file beside `path` under a name no other process can be given at the same moment
// (`path` + ".XXXXXX" + kTemporarySuffix, made as mkstemp makes it). Returns the descriptor and
// sets `tempPath`, or -1 with errno set.
constexpr const char* kTemporarySuffix = ".part";
int CreateTemporaryBeside(const std::string& path, std::string& tempPath);
// Deletes the temporary files that CreateTemporaryBeside made in `directory` and that an
// interrupted write left behind, and the side files of fixed names that earlier versions wrote
// ("NAME.new" beside a time or settings file, "myphotos.*.part"). Only for a folder this process
// holds the lock of. Links and pipes under those names go too; folders stay.
void RemoveLeftoverTemporaries(const std::string& directory);

// Takes the lock that lets one game at a time use `directory`: the file "tessaro.lock" there,
// locked with flock, so the lock ends with the process however it ends. Returns the descriptor
// that holds it (keep it open), -1 when another process holds it, -2 when it cannot be made (no
// folder, or something other than a plain file under the name: a folder, a link, a pipe), with
// errno telling why.
int LockDirectory(const std::string& directory);

// Why writing a file failed, in words for the player, from the errno of the failed call: "the disk
// is full", "the file is too large", "the folder cannot be written", "a folder has its name", or
// "the file could not be written".
const char* WriteFailureText(int error);

// Makes the calling thread the last to run (the idle class, else the lowest priority), so that work
// in the background never takes a core the game or the machine wants. False when neither could be set.
bool LowerThisThreadsPriority();
// Gives the memory freed by big buffers (a photo decoded on another thread) back to the system,
// where the allocator would keep it for later.
void ReturnFreedMemory();

// Seconds since the epoch, for seeding the random generator.
uint32_t TimeSeconds();

// The folder of a program path given on a command line, with its trailing '/': a leading double
// quote ends at the closing one; otherwise everything up to the last '/' of the whole line. Empty
// when there is no '/'.
std::string ExeDirectoryFromCommandLine(std::string_view commandLine);
// The folder of the running executable (from /proc/self/exe, else from argv0), trailing '/'.
std::string ReadExeDirectory(const char* argv0);
// The folder holding the game's data for an executable in `exeDirectory`: that folder itself when
// "pint" lies there (the build's runnable folder), else PREFIX/share/tessaro/ for an executable
// installed in PREFIX/games/ or PREFIX/bin/; `exeDirectory` when neither has the data.
std::string DataFolderFor(const std::string& exeDirectory);
// DataFolderFor the running executable: the folder the game and its tools start on.
std::string ReadDataFolder(const char* argv0);
// The folder the game writes in (saves, screenshots, the lock, its own picture pack): `dataFolder`
// itself only when it is the executable's own folder (`exeDirectory`: the build's runnable folder,
// an unpacked copy) and its permission bits let this user write there. An installed data folder
// (PREFIX/share/tessaro) is never written, by root neither. Else the player's folder
// $XDG_DATA_HOME/tessaro/ (an absolute XDG_DATA_HOME, made when missing) or, by default,
// $HOME/.local/share/tessaro/ under an existing $HOME; never the data folder itself. Empty when
// there is no such folder to be had: the game then has nowhere to write.
std::string WritableFolderFor(const std::string& dataFolder, const std::string& exeDirectory);
// Makes the folder and any missing parents; true when it exists as a folder afterwards.
bool MakeDirectories(const std::string& path);
// Size and modification time (nanoseconds) of a regular file; false for anything else.
bool FileStamp(const std::string& path, uint64_t& size, int64_t& mtime);
