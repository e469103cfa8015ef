#pragma once
// Named layers (0..31). Names come from the project settings file in the assets folder
// (ProjectSettings.json, member "layers": an array of up to 32 names, "" for unused); the first
// five are the defaults every project has.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 when no layer has this name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  static void SetName(int layer, std::string name);
  // Reads the "layers" member of a project settings file; false (logged) when broken.
  static bool LoadProjectSettings(const std::string& path);
  static void ResetToDefaults();
};

}  // namespace engine
