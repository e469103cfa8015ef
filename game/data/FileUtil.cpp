/*
 * Reads, writes, copies, lists and deletes files for the game, keeping no state between calls.
 * Text reads and writes report failure by a log warning and their return value, while the
 * std::filesystem calls throw. DeleteDirectory builds on DeleteFiles, which builds on GetFiles;
 * both writers go through engine::WriteFileAtomic.
 */
#include "game/data/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/assets/Texture.h"
#include "engine/platform/FileUtil.h"
#include "game/foundation/UtilsLog.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace game {

void FileUtil::DeleteDirectory(const std::string& dir) {
  if (!fs::is_directory(dir)) return;
  DeleteFiles(dir);
  fs::remove(dir);
}

bool FileUtil::DeleteFiles(const std::string& dir) {
  // The list is complete before the first removal, so the recursive walk does not run over a tree
  // that is changing.
  auto files = GetFiles(dir);
  if (!files) return false;
  for (const auto& file : *files) {
    std::string name = file.filename().string();
    // The length is tested first: for a shorter name the unsigned subtraction would wrap and
    // compare would throw.
    if (name.size() >= kKeptSuffix.size() && name.compare(name.size() - kKeptSuffix.size(), kKeptSuffix.size(), kKeptSuffix) == 0)
      continue;
    fs::path target = fs::path(dir) / name;
    if (fs::exists(target)) fs::remove(target);
  }
  return true;
}

std::optional<std::string> FileUtil::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    UtilsLog::LogWarning("ReadText failed: " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // An empty file sets only the fail state of `out`, which is not tested, so it is returned as an
  // empty text, not as nothing.
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    UtilsLog::LogWarning("ReadText failed: " + path + ": read error");
    return std::nullopt;
  }
  return out.str();
}

bool FileUtil::WriteText(const std::string& dir, const std::string& name, const std::string& content) {
  std::string path = (fs::path(dir) / name).string();
  if (!engine::WriteFileAtomic(path, content)) {
    UtilsLog::LogWarning("WriteText failed: " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

void FileUtil::CopyFile(const std::string& from, const std::string& to, bool overwrite) {
  if (!fs::exists(from)) return;
  // A missing source was passed over silently, but an existing target throws unless `overwrite` is
  // set.
  fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

std::optional<std::vector<fs::path>> FileUtil::GetFiles(const std::string& dir) {
  if (!fs::is_directory(dir)) return std::nullopt;
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) out.push_back(entry.path());
  return out;
}

bool FileUtil::SaveTextureJpg(const std::string& path, const engine::Texture& texture) {
  if (texture.Width() <= 0 || texture.Height() <= 0) return false;
  std::string bytes;
  // The encoder delivers the JPEG in pieces. The lambda captures nothing, so it converts to the C
  // callback, and the string travels as `context`.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // Pixels are kept top row first, as JPEG wants them.
  if (!stbi_write_jpg_to_func(append, &bytes, texture.Width(), texture.Height(), 4, texture.Pixels().data(), 90))
    return false;
  // The image is encoded in memory first, so a failed encoding leaves an existing file untouched.
  return engine::WriteFileAtomic(path, bytes);
}

}  // namespace game
