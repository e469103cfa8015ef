#pragma once
// Small file helpers shared by the engine's stores.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// The whole file; nothing (errno set: EISDIR for a folder, EFBIG when it holds more than
// `maxBytes`, checked before anything is read) when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes = SIZE_MAX);
// Writes to a temporary file beside `path`, flushes it and renames it over `path`, so a crash
// mid-write leaves the old file whole. False (with errno intact) on failure.
bool WriteFileAtomic(const std::string& path, const std::string& contents);
// Moves a bad file aside to `<path>.bad-YYYYMMDD-HHMMSS`; returns the new name, or empty when it
// could not (a folder is never moved: errno EISDIR).
std::string MoveAside(const std::string& path);

}  // namespace engine
