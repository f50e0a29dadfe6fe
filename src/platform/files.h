// File services, the clock and the executable's folder. Plain POSIX underneath; both backends share
// them. Paths are byte strings; names found by FindFiles are plain names, not paths. Game code
// opens every file through here.
#pragma once

#include <cstddef>
#include <cstdint>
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
// A descriptor for writing a file that is created or emptied, or -1.
int OpenForWrite(const std::string& path);
// write() and read() until every byte has moved; false on an error or an early end of file.
bool WriteAll(int fd, const void* data, size_t length);
bool ReadAll(int fd, void* data, size_t length);
// Up to `count` bytes at `position`, leaving the descriptor's offset alone (readers share
// descriptors): the number read, fewer at the end of the file or on an error.
size_t ReadFileAt(int fd, uint64_t position, void* buffer, size_t count);
// Bytes in the open file, 0 when that cannot be told.
uint64_t FileSizeOf(int fd);
// Closes the descriptor; false when the system reports a failure (a write may have been lost).
bool CloseFile(int fd);
// Names of the regular files in `directory` (empty = the current directory) whose extension equals
// `extension` (".yav") ignoring case, sorted by byte value so that a listing is stable.
std::vector<std::string> FindFiles(const std::string& directory, std::string_view extension);
// Creates the folder; false when it could not be made (an existing folder also gives false).
bool MakeDirectory(const std::string& path);
// Opens a new file for writing, failing when the name is taken. Returns a descriptor, or -1.
int CreateNewFile(const std::string& path);
bool DeleteFile(const std::string& path);
// Moves `from` over `to` in one step (same folder), so that `to` is either old or new, never half.
bool ReplaceFile(const std::string& from, const std::string& to);
// The rename alone, for a file already synced (SyncFile).
bool RenameFile(const std::string& from, const std::string& to);
// Flushes the descriptor's data to the disk; true also where the file system cannot sync.
bool SyncFile(int fd);

// A new file beside `path` under a name no other process can be given at the same moment
// (`path` + ".XXXXXX" + kTemporarySuffix, made as mkstemp makes it). Returns the descriptor and
// sets `tempPath`, or -1 with errno set.
constexpr const char* kTemporarySuffix = ".part";
int CreateTemporaryBeside(const std::string& path, std::string& tempPath);
// Deletes the temporary files that CreateTemporaryBeside made in `directory` and that an
// interrupted write left behind. Only for a folder this process holds the lock of.
void RemoveLeftoverTemporaries(const std::string& directory);

// Takes the lock that lets one game at a time use `directory`: the file "tessaro.lock" there,
// locked with flock, so the lock ends with the process however it ends. Returns the descriptor
// that holds it (keep it open), -1 when another process holds it, -2 when it cannot be made.
int LockDirectory(const std::string& directory);

// Why writing a file failed, in words for the player, from the errno of the failed call: "the disk
// is full", "the folder cannot be written", or "the file could not be written".
const char* WriteFailureText(int error);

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
// itself when its permission bits let this user write there (the build's runnable folder), else
// the player's folder $XDG_DATA_HOME/tessaro/ (default ~/.local/share/tessaro/), made when
// missing. `dataFolder` when there is no player's folder to be had; writes there then fail as
// they would have.
std::string WritableFolderFor(const std::string& dataFolder);
// Makes the folder and any missing parents; true when it exists as a folder afterwards.
bool MakeDirectories(const std::string& path);
// Size and modification time (nanoseconds) of a regular file; false for anything else.
bool FileStamp(const std::string& path, uint64_t& size, int64_t& mtime);
