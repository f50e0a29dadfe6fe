// File services, the clock and the executable's folder over POSIX; see files.h.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {
// write() and read() may move fewer bytes than asked without anything being wrong.
template <typename Io, typename Byte>
bool MoveAll(Io io, int fd, Byte* p, size_t length) {
  while (length > 0) {
    const ssize_t n = io(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (LowerAscii(tail[i]) != LowerAscii(suffix[i])) return false;
  return true;
}

// Everything up to and including the last '/', or empty.
std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  return std::string(path.substr(0, slash + 1));
}
}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::vector<std::string> FindFiles(const std::string& directory, std::string_view extension) {
  std::vector<std::string> names;
  const std::string folder = directory.empty() ? std::string(".") : directory;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  const int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    // A name must be more than its extension ("*.yav" does not list a hidden ".yav").
    if (name.size() <= extension.size() || !EndsWithIgnoringCase(name, extension)) continue;
    // The directory's own note of the kind spares a look-up per file; links and unknown kinds
    // are looked up (a link to a regular file counts as one).
    struct stat st;
    if (entry->d_type != DT_REG && (fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FindFolders(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return names;
  const int dirFd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (entry->d_type != DT_DIR && (fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode))) continue;
    names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(const std::string& path, size_t cap, std::string& out) {
  out.clear();
  const int fd = OpenForRead(path);
  if (fd < 0) return false;
  bool ok = true;
  try {
    // A regular file says its size up front: refuse it unread when too large, else read it into
    // one allocation. It may still grow while it is read, so the cap is checked again below.
    struct stat st;
    if (fstat(fd, &st) == 0) {
      const uint64_t size = static_cast<uint64_t>(st.st_size);
      if (size > cap) ok = false;
      else out.reserve(static_cast<size_t>(size));
    }
    char buffer[8192];
    while (ok) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      if (out.size() + static_cast<size_t>(n) > cap) {
        ok = false;
        break;
      }
      out.append(buffer, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  close(fd);
  if (!ok) std::string().swap(out);
  return ok;
}

int OpenForRead(const std::string& path) {
  // Only regular files: a pipe or a device under a data file's name would block the game for good
  // or never end. Opening without blocking lets a pipe with no writer be refused too.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

int OpenForUpdate(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool WriteFileAt(int fd, uint64_t position, const void* data, size_t length) {
  const auto* in = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < length) {
    if (position + done > static_cast<uint64_t>(INT64_MAX)) return false;
    const ssize_t n = pwrite(fd, in + done, length - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool LowerThisThreadsPriority() {
  // Linux schedules each thread on its own: these apply to the calling thread alone.
  sched_param none{};
  const bool idle = pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0;
  const bool nice = setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19) == 0;
  return idle || nice;
}

bool WriteAll(int fd, const void* data, size_t length) {
  return MoveAll(write, fd, static_cast<const uint8_t*>(data), length);
}

bool ReadAll(int fd, void* data, size_t length) { return MoveAll(read, fd, static_cast<uint8_t*>(data), length); }

size_t ReadFileAt(int fd, uint64_t position, void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  while (got < count && position + got <= static_cast<uint64_t>(INT64_MAX)) {
    const ssize_t n = pread(fd, out + got, count - got, static_cast<off_t>(position + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

uint64_t FileSizeOf(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool CloseFile(int fd) { return close(fd) == 0; }

bool MakeDirectory(const std::string& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }

int CreateNewFile(const std::string& path) {
  if (path.empty()) return -1;
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

bool DeleteFile(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && rename(from.c_str(), to.c_str()) == 0;
}

bool SyncFile(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

bool SyncFolderOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to sync through; the rename itself stands
  const bool ok = SyncFile(fd);
  close(fd);
  return ok;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string here;
  for (size_t size = 256; size <= (1u << 20); size *= 2) {
    here.resize(size);
    if (getcwd(here.data(), size)) {
      here.resize(std::strlen(here.c_str()));
      break;
    }
    if (errno != ERANGE) return path;
  }
  if (here.empty()) return path;
  if (here.back() != '/') here += '/';
  std::string_view rest = path;
  while (rest.substr(0, 2) == "./") rest.remove_prefix(2);
  return here + std::string(rest);
}

namespace {
constexpr size_t kUniqueLength = 6;  // the X's of the mkstemp pattern

// "NAME.XXXXXX.part", where the X's are letters and digits.
bool IsTemporaryName(std::string_view name) {
  const std::string_view suffix = kTemporarySuffix;
  if (name.size() < suffix.size() + kUniqueLength + 2 || name.substr(name.size() - suffix.size()) != suffix)
    return false;
  std::string_view unique = name.substr(name.size() - suffix.size() - kUniqueLength, kUniqueLength);
  if (name[name.size() - suffix.size() - kUniqueLength - 1] != '.') return false;
  for (char c : unique)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
}  // namespace

int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  tempPath.clear();
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  std::string pattern = path + "." + std::string(kUniqueLength, 'X') + kTemporarySuffix;
  const int suffixLength = static_cast<int>(std::string_view(kTemporarySuffix).size());
  // O_EXCL (always, in mkostemps) never follows a link or opens a pipe that holds the name.
  int fd = mkostemps(pattern.data(), suffixLength, O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  // mkstemp makes the file 0600; a save is as readable as any other file the player makes.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  tempPath = std::move(pattern);
  return fd;
}

namespace {
// The side files of fixed names that earlier versions wrote, and never removed when cut short.
bool IsOldSideFile(std::string_view name) {
  return EndsWithIgnoringCase(name, ".prt.new") || name == "settings.txt.new" || name == "myphotos.idx.part" ||
         name == "myphotos.yav.part";
}
}  // namespace

void RemoveLeftoverTemporaries(const std::string& directory) {
  const std::string folder = directory.empty() ? std::string(".") : directory;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  std::vector<std::string> doomed;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!IsTemporaryName(name) && !IsOldSideFile(name)) continue;
    // The entry itself, never what a link names; a folder of such a name is not ours.
    struct stat st;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) doomed.emplace_back(name);
  }
  for (const std::string& name : doomed) unlinkat(dirFd, name.c_str(), 0);
  closedir(dir);
}

void ReplacedFile::Fail(int error) {
  if (error_ == 0) error_ = error ? error : EIO;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  state_ = State::Failed;
}

bool ReplacedFile::Open(const std::string& path) {
  Abandon();
  path_ = path;
  error_ = 0;
  state_ = State::Writing;
  fd_ = CreateTemporaryBeside(path, temp_);
  if (fd_ < 0) Fail(errno);
  return state_ == State::Writing;
}

bool ReplacedFile::Write(const void* data, size_t length) {
  if (state_ != State::Writing) return false;
  if (!WriteAll(fd_, data, length)) Fail(errno);
  return state_ == State::Writing;
}

bool ReplacedFile::Finish() {
  if (state_ == State::Finished) return true;
  if (state_ != State::Writing) return false;
  if (!SyncFile(fd_)) {
    Fail(errno);
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    Fail(errno);
    return false;
  }
  state_ = State::Finished;
  return true;
}

namespace {
// Only a folder keeps a file from taking a name: rename replaces a file, a link or a pipe itself,
// never what a link points to.
int FolderInTheWay(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : 0;
}
}  // namespace

bool ReplacedFile::Commit() {
  if (state_ == State::Committed) return true;
  if (!Finish()) return false;
  if (const int error = FolderInTheWay(path_)) {
    Fail(error);
    return false;
  }
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    Fail(errno);
    return false;
  }
  temp_.clear();
  state_ = State::Committed;
  SyncFolderOf(path_);
  return true;
}

void ReplacedFile::Abandon() {
  if (state_ == State::Writing || state_ == State::Finished) {
    const int keep = error_;
    Fail(ECANCELED);
    error_ = keep;
  }
}

namespace {
// A second name for the file at `path`, of the temporary pattern so that start-up clears it when a
// crash leaves it; empty when there is no file there or the file system has no hard links.
std::string LinkBeside(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::string();
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name;
    const int fd = CreateTemporaryBeside(path, name);
    if (fd < 0) return std::string();
    close(fd);
    // The name is ours now: a link cannot replace it, so it goes and the link takes it at once.
    unlink(name.c_str());
    if (link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}
}  // namespace

bool CommitTogether(std::initializer_list<ReplacedFile*> files) {
  bool ok = true;
  for (ReplacedFile* f : files) ok = f->Finish() && ok;  // every one, so none is left open
  for (ReplacedFile* f : files) {
    if (!ok) break;
    if (const int error = FolderInTheWay(f->path_)) {
      f->Fail(error);
      ok = false;
    }
  }
  if (!ok) {
    for (ReplacedFile* f : files) f->Abandon();
    return false;
  }
  struct Done {
    ReplacedFile* file;
    std::string old;  // a link to the file it replaced, or empty when there was none
    bool hadOld;
  };
  std::vector<Done> done;
  for (ReplacedFile* f : files) {
    struct stat st;
    const bool hadOld = lstat(f->path_.c_str(), &st) == 0;
    std::string old = hadOld ? LinkBeside(f->path_) : std::string();
    if (rename(f->temp_.c_str(), f->path_.c_str()) != 0) {
      f->Fail(errno);
      if (!old.empty()) unlink(old.c_str());
      // Undo the moves already made, newest first, so no mixed set stays.
      for (auto d = done.rbegin(); d != done.rend(); ++d) {
        if (!d->old.empty()) rename(d->old.c_str(), d->file->path_.c_str());
        else if (!d->hadOld) unlink(d->file->path_.c_str());
        d->file->state_ = ReplacedFile::State::Failed;  // no error of its own: the other's says why
      }
      for (ReplacedFile* g : files) g->Abandon();
      return false;
    }
    f->temp_.clear();
    f->state_ = ReplacedFile::State::Committed;
    done.push_back(Done{f, std::move(old), hadOld});
  }
  // One sync a folder: the files of a commit mostly share one, and each sync costs a disk flush.
  std::vector<std::string> synced;
  for (const Done& d : done) {
    if (!d.old.empty()) unlink(d.old.c_str());
    std::string folder = FolderOf(d.file->path_);
    if (std::find(synced.begin(), synced.end(), folder) != synced.end()) continue;
    SyncFolderOf(d.file->path_);
    synced.push_back(std::move(folder));
  }
  return true;
}

bool WriteReplacingFile(const std::string& path, const void* data, size_t length) {
  ReplacedFile file(path);
  if (file.Write(data, length) && file.Commit()) return true;
  errno = file.Error();
  return false;
}

uint32_t TimeSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

std::string ExeDirectoryFromCommandLine(std::string_view commandLine) {
  if (!commandLine.empty() && commandLine.front() == '"') {
    std::string_view quoted = commandLine.substr(1);
    size_t close = quoted.find('"');
    if (close != std::string_view::npos) quoted = quoted.substr(0, close);
    return FolderOf(quoted);
  }
  return FolderOf(commandLine);
}

std::string ReadExeDirectory(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0 && n < static_cast<ssize_t>(sizeof buffer - 1)) {  // a full buffer may be cut short
    std::string folder = FolderOf(std::string_view(buffer, static_cast<size_t>(n)));
    if (!folder.empty()) return folder;
  }
  return argv0 ? FolderOf(argv0) : std::string();
}

std::string DataFolderFor(const std::string& exeDirectory) {
  if (exeDirectory.size() < 2 || FileExists(exeDirectory + "pint")) return exeDirectory;
  // Relative to the executable, so that an installed tree works wherever it is moved.
  const std::string parent = FolderOf(std::string_view(exeDirectory).substr(0, exeDirectory.size() - 1));
  const std::string installed = parent + "share/tessaro/";
  return !parent.empty() && FileExists(installed + "pint") ? installed : exeDirectory;
}

std::string ReadDataFolder(const char* argv0) { return DataFolderFor(ReadExeDirectory(argv0)); }

bool MakeDirectories(const std::string& path) {
  struct stat st;
  if (path.empty()) return false;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos || slash + 1 == path.size()) break;
  }
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileStamp(const std::string& path, uint64_t& size, int64_t& mtime) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

namespace {
// By the folder's own bits, not access(): root may write anywhere, yet a game folder made
// read-only is to stay untouched by anyone.
bool WritableByBits(const std::string& folder) {
  struct stat st;
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : st.st_gid == getegid() ? S_IWGRP : S_IWOTH;
  return (st.st_mode & bit) != 0 && access(folder.c_str(), W_OK) == 0;
}
}  // namespace

namespace {
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.empty() ? "." : a.c_str(), &sa) == 0 && stat(b.empty() ? "." : b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string WritableFolderFor(const std::string& dataFolder, const std::string& exeDirectory) {
  const std::string data = dataFolder.empty() ? std::string(".") : dataFolder;
  if (dataFolder == exeDirectory && WritableByBits(data)) return dataFolder;
  // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored. $HOME must be there
  // already: a made-up home (HOME=/nonexistent of a system user) is not made for it.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (xdg && xdg[0] == '/')
    base = xdg;
  else if (home && home[0] == '/' && IsFolder(home))
    base = std::string(home) + "/.local/share";
  else
    return std::string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/tessaro/";
  if (!MakeDirectories(folder) || access(folder.c_str(), W_OK) != 0 || SameFolder(folder, data)) return std::string();
  return folder;
}

const char* WriteFailureText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EFBIG:
      return "the file is too large";
    case EISDIR:
      return "a folder has its name";
    case EACCES:
    case EPERM:
    case EROFS:
      return "the folder cannot be written";
    default:
      return "the file could not be written";
  }
}

int LockDirectory(const std::string& directory) {
  const std::string path = directory + "tessaro.lock";
  // Never through a link, never blocking on a pipe: only a plain file of our own is a lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return -2;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -2;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return error == EWOULDBLOCK ? -1 : -2;
  }
  return fd;
}
