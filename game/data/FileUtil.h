#pragma once
// Small file chores. Searches match every file ("*"); DeleteFiles keeps files ending in ".keep".
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

class FileUtil {
 public:
  static inline const std::string kSearchPattern = "*";
  static inline const std::string kKeptSuffix = ".keep";

  // DeleteFiles(dir), then removes dir itself when empty. Errors are thrown.
  static void DeleteDirectory(const std::string& dir);
  // For every file in the tree whose name does not end in the kept suffix, removes the file of
  // that name directly inside dir. False when dir does not exist.
  static bool DeleteFiles(const std::string& dir);
  // The whole text; nothing (and a warning to the game log) when it cannot be read.
  static std::optional<std::string> ReadText(const std::string& path);
  // Writes dir/name, replacing an existing file atomically; a warning when it fails.
  static bool WriteText(const std::string& dir, const std::string& name, const std::string& content);
  static void CopyFile(const std::string& from, const std::string& to, bool overwrite);
  // Every file in the tree; nothing when dir does not exist.
  static std::optional<std::vector<std::filesystem::path>> GetFiles(const std::string& dir);
  // Writes the texture as a JPEG (quality 90), replacing the file; false when it cannot.
  static bool SaveTextureJpg(const std::string& path, const engine::Texture& texture);
};

}  // namespace game
