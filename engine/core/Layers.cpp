/*
 * Keeps one process-wide table of 32 layer names, filled with the defaults on first use. Lookups
 * by name scan it, lookups by number index it, and SetName and the settings loader write into that
 * same table. LayerToName hands out a reference into it, so a later rename shows through a
 * reference still held.
 */
#include "engine/core/Layers.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unused slots hold empty names, so without this test an empty name would match the first of
  // them, slot 3 by default.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= kCount) return empty;
  return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetToDefaults() {
  auto& n = Names();
  n.fill("");
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

bool Layers::LoadProjectSettings(const std::string& path) {
  auto text = ReadTextFile(path);
  if (!text) {
    Log::Warning("core", path, ": project settings not found; default layers only");
    return false;
  }
  try {
    auto j = nlohmann::json::parse(*text);
    // A file without the member counts as success and leaves the table as it is.
    if (!j.contains("layers")) return true;
    const auto& layers = j.at("layers");
    if (!layers.is_array() || layers.size() > kCount) throw std::runtime_error("\"layers\" must be an array of at most 32 names");
    for (size_t i = 0; i < layers.size(); ++i) {
      if (!layers[i].is_string()) throw std::runtime_error("layer " + std::to_string(i) + " is not a text");
      std::string name = layers[i].get<std::string>();
      // An empty entry keeps the name already there: ["", "", "", "Enemy"] names layer 3 and
      // leaves 0 to 2 alone.
      if (!name.empty()) Names()[i] = name;
    }
    return true;
  } catch (const std::exception& e) {
    Log::Error("core", path, ": ", e.what(), "; default layers only");
    return false;
  }
}

}  // namespace engine
