#pragma once
// Small file helpers shared by the engine's stores.
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// errno for a path that is a pipe, device or socket where a file of data belongs.
inline constexpr int kErrNotRegularFile = ENODEV;

// The whole file; nothing (errno set: EISDIR for a folder, kErrNotRegularFile for a pipe or
// device, never waited on; EFBIG when it holds more than `maxBytes`, checked before anything is
// read) when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes = SIZE_MAX);
// Writes to a new temporary file beside `path` (a name no one else holds; links are never
// followed), flushes it and renames it over `path`, so a crash mid-write leaves the old file
// whole. A pipe or device at `path` is left alone (kErrNotRegularFile). False (errno intact) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
// Moves a bad file aside to `<path>.bad-YYYYMMDD-HHMMSS`; returns the new name, or empty when it
// could not (a folder is never moved: errno EISDIR).
std::string MoveAside(const std::string& path);
// strerror, with words for kErrNotRegularFile.
std::string FileErrorText(int error);

// One process at a time in a data folder: a lock on the folder that the system releases when the
// process dies, so a crash never leaves it locked.
class DataFolderLock {
 public:
  DataFolderLock() = default;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock() { Release(); }
  // False only when another process holds the folder (errno EWOULDBLOCK).
  bool Acquire(const std::string& dir);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
