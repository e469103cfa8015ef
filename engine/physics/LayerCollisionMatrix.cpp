#include "engine/physics/LayerCollisionMatrix.h"

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace engine {

void LayerCollisionMatrix::Reset() {
  rows_.fill(kAll);
  ++version_;
}

void LayerCollisionMatrix::SetIgnore(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
  auto& ra = rows_[static_cast<size_t>(a)];
  auto& rb = rows_[static_cast<size_t>(b)];
  if (ignore) {
    ra &= ~(1u << b);
    rb &= ~(1u << a);
  } else {
    ra |= 1u << b;
    rb |= 1u << a;
  }
  ++version_;
}

bool LayerCollisionMatrix::LoadProjectSettings(const std::string& path) {
  auto text = ReadTextFile(path);
  if (!text) {
    Log::Warning("physics", path, ": project settings not found; every layer collides with every layer");
    return false;
  }
  return LoadFromText(*text, path);
}

bool LayerCollisionMatrix::LoadFromText(const std::string& text, const std::string& source) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    Log::Error("physics", source, ": not valid JSON (", e.what(), "); every layer collides with every layer");
    return false;
  }
  if (!j.is_object() || !j.contains("layerCollisionMatrix")) return true;
  const auto& m = j["layerCollisionMatrix"];
  if (!m.is_object() || (m.contains("doNotCollide") && !m["doNotCollide"].is_object())) {
    Log::Error("physics", source,
               ": \"layerCollisionMatrix\" must be an object with \"doNotCollide\": {layer: [layers]}; "
               "every layer collides with every layer");
    return false;
  }
  if (!m.contains("doNotCollide")) return true;
  auto layerOf = [&](const nlohmann::json& name, const std::string& where) {
    if (!name.is_string()) {
      Log::Error("physics", source, ": layerCollisionMatrix.doNotCollide", where, " is not a layer name; skipped");
      return -1;
    }
    int layer = Layers::NameToLayer(name.get<std::string>());
    if (layer < 0)
      Log::Error("physics", source, ": layerCollisionMatrix.doNotCollide", where, " names unknown layer \"",
                 name.get<std::string>(), "\"; skipped");
    return layer;
  };
  bool clean = true;
  for (const auto& [key, ignored] : m["doNotCollide"].items()) {
    int a = layerOf(nlohmann::json(key), "");
    if (!ignored.is_array()) {
      Log::Error("physics", source, ": layerCollisionMatrix.doNotCollide.", key, " must be a list of layer names; skipped");
      clean = false;
      continue;
    }
    if (a < 0) {
      clean = false;
      continue;
    }
    for (size_t i = 0; i < ignored.size(); ++i) {
      int b = layerOf(ignored[i], "." + key + "[" + std::to_string(i) + "]");
      if (b < 0) {
        clean = false;
        continue;
      }
      SetIgnore(a, b, true);
    }
  }
  return clean;
}

}  // namespace engine
