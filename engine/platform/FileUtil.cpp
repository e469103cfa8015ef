#include "engine/platform/FileUtil.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdint>
#include <filesystem>

namespace engine {

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // A folder opens, and reads as empty on some systems; it is no file of text.
    int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = saved;
    return std::nullopt;
  }
  // Checked before reading, so a huge file costs nothing; pipes are checked as they come.
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    errno = EFBIG;
    return std::nullopt;
  }
  std::string text;
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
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

bool WriteFileAtomic(const std::string& path, const std::string& contents) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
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
