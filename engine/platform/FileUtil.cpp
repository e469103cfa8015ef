#include "engine/platform/FileUtil.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdint>
#include <filesystem>

namespace engine {

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes) {
  // Non-blocking, so a pipe with no writer cannot hold the open up; only a regular file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A folder opens, and reads as empty on some systems; a pipe or device may never end.
    int saved = errno;
    if (S_ISDIR(st.st_mode)) saved = EISDIR;
    else if (!S_ISREG(st.st_mode)) saved = kErrNotRegularFile;
    ::close(fd);
    errno = saved;
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Checked before reading, so a huge file costs nothing; a file still growing is checked as it comes.
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    errno = EFBIG;
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    if (n == 0) break;
    if (static_cast<size_t>(n) > maxBytes - text.size()) {
      ::close(fd);
      errno = EFBIG;
      return std::nullopt;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

namespace {

// The file mode a plain create would give: 0666 less the process's umask, read without changing it.
mode_t CreateMode() {
  mode_t mask = 022;
  if (auto status = ReadTextFile("/proc/self/status", 1 << 16)) {
    if (auto at = status->find("Umask:\t"); at != std::string::npos)
      mask = static_cast<mode_t>(std::strtoul(status->c_str() + at + 7, nullptr, 8));
  }
  return 0666 & ~mask;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
  // Replacing a pipe or device would hand its reader a file; a folder is refused by the rename.
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    errno = kErrNotRegularFile;
    return false;
  }
  // A fresh name made by the system (O_EXCL): a file or link planted beside the target is never opened.
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::fchmod(fd, CreateMode());
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = saved;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Closed whether or not the flush worked, so a failing disk leaks no descriptor.
  bool synced = ::fsync(fd) == 0;
  int saved = errno;
  bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    if (synced) saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The browser keeps files only once they reach IndexedDB: the page syncs after every write.
  EM_ASM({ if (Module.onDataWritten) Module.onDataWritten(); });
#endif
  return true;
}

std::string FileErrorText(int error) {
  if (error == kErrNotRegularFile) return "not a regular file (a pipe, device or socket)";
  return std::strerror(error);
}

bool DataFolderLock::Acquire(const std::string& dir) {
  Release();
  // A lock on the folder itself: nothing is added to it, and the system drops it when the process ends.
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return true;  // no folder to share: the stores report their own faults
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  int saved = errno;
  ::close(fd_);
  fd_ = -1;
  errno = saved;
  return saved != EWOULDBLOCK;
}

void DataFolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string MoveAside(const std::string& path) {
  // Only a file is moved: a folder at that path may hold anything.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    errno = std::filesystem::is_directory(path, ec) ? EISDIR : ENOENT;
    return {};
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path + ".bad-" + stamp;
  for (int i = 1; std::filesystem::exists(target); ++i) target = path + ".bad-" + stamp + "-" + std::to_string(i);
  std::filesystem::rename(path, target, ec);
  return ec ? std::string() : target;
}

}  // namespace engine
