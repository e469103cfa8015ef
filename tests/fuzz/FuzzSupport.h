#pragma once
// Shared set-up of the fuzz targets: a scratch folder in memory, one headless engine per process
// (made on first use), and the log kept quiet so the fuzzer's own output stays readable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/BuildInfo.h"

namespace fuzz {

inline std::string ScratchDir(const std::string& name) {
  std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  auto dir = base / ("runner-fuzz-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Faults are the point of fuzzing: keep the log from flooding the terminal.
inline void QuietLog() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!std::getenv("RUNNER_FUZZ_LOG")) engine::Log::SetMinLevel(engine::LogLevel::Off);
}

// A headless engine whose assets folder is a scratch folder of its own.
inline engine::HeadlessHost& Host(const std::string& name) {
  // Never destroyed: the engine's own statics may go first at exit.
  static engine::HeadlessHost* host = nullptr;
  static std::string assets;
  if (!host) {
    QuietLog();
    assets = ScratchDir(name + "-assets");
    // The shipped folders are linked in, so a fuzzed file can name real prefabs, sprites and clips.
    for (const auto& e : std::filesystem::directory_iterator(engine::build::kAssetsDir)) {
      auto link = std::filesystem::path(assets) / e.path().filename();
      if (!std::filesystem::exists(link)) std::filesystem::create_directory_symlink(e.path(), link);
    }
    engine::EngineConfig c;
    c.assetsDir = assets;
    c.dataDir = ScratchDir(name + "-data");
    c.seed = 1;
    host = new engine::HeadlessHost(c);
  }
  return *host;
}

inline std::string AssetsDirOf(engine::HeadlessHost& host) { return host.GetEngine().Config().assetsDir; }

// A broken invariant the sanitizers cannot see (a round trip that changed the data).
#define FUZZ_CHECK(cond)                                           \
  do {                                                             \
    if (!(cond)) {                                                 \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                \
    }                                                              \
  } while (0)

}  // namespace fuzz
