/*
 * Builds the header values that tie a recording to its starting point, pairing build constants and
 * the window size with one content hash per folder.
 */
#include "app/bot/RunOrigin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/BuildInfo.h"

namespace {
#include "app/BuildCommit.inc"
}  // namespace

std::string FolderHash(const std::string& dir) {
  namespace fs = std::filesystem;
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&](const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ULL;
  };
  std::vector<std::string> files;
  std::error_code ec;
  if (fs::is_directory(dir, ec))
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir, ec).generic_string());
  // Directory iteration has no fixed order, so the paths are sorted to give equal folders equal
  // hashes.
  std::sort(files.begin(), files.end());
  std::vector<char> buf(1 << 16);
  for (const std::string& f : files) {
    // The +1 takes in the terminating zero, which marks where the path ends and the file's bytes
    // begin.
    mix(f.c_str(), f.size() + 1);
    std::ifstream in(fs::path(dir) / f, std::ios::binary);
    // The last read usually comes up short and fails the stream, yet gcount still holds its bytes;
    // without the second test a file's tail would be dropped.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      mix(buf.data(), static_cast<size_t>(in.gcount()));
  }
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

RecordingOrigin ThisRunsOrigin(const std::string& assetsDir, const std::string& dataDir, int width, int height) {
  RecordingOrigin o;
  o.version = engine::build::kVersion;
  o.commit = kBuildCommit;
  o.dirty = kBuildDirty;
  std::string assets = assetsDir;
  if (assets.empty()) {
    // A variable that is set but empty counts as unset.
    const char* env = std::getenv("RUNNER_ASSETS_DIR");
    assets = env && *env ? env : engine::build::kAssetsDir;
  }
  o.assets = FolderHash(assets);
  o.save = FolderHash(dataDir);
  o.width = width;
  o.height = height;
  return o;
}
