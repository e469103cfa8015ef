/*
 * Keeps one 32-bit row per layer, where bit b of row a says whether a and b collide, and fills the
 * rows from the project's JSON. Both forms of rule go through SetIgnore, which keeps the two
 * halves of the matrix equal and bumps the version for readers that cache masks. Loading edits the
 * rows as they stand and does not call Reset itself. A file that is missing, unparsable or wrongly
 * shaped is turned away before any row is touched.
 */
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

// Writes both rows, since Collides(a, b) reads only row a. Ignoring 3 and 5 clears bit 5 of row 3
// and bit 3 of row 5. An index out of range changes nothing and leaves the version alone.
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
  // Having no rules is not a failure: the rows stay as they are and the load succeeds.
  if (!j.is_object() || !j.contains("layerCollisionMatrix")) return true;
  const auto& m = j["layerCollisionMatrix"];
  // Both forms are checked before either is applied, so a wrong shape in one can't leave the other
  // half done.
  auto listsOrAbsent = [&](const char* key) { return !m.contains(key) || m[key].is_object(); };
  if (!m.is_object() || !listsOrAbsent("doNotCollide") || !listsOrAbsent("onlyCollide")) {
    Log::Error("physics", source,
               ": \"layerCollisionMatrix\" must be an object with \"onlyCollide\" and/or \"doNotCollide\": "
               "{layer: [layers]}; every layer collides with every layer");
    return false;
  }
  // Turns false once an entry or a name is skipped; the remaining rules still apply, so a false
  // result here doesn't mean an unchanged matrix.
  bool clean = true;
  // Each entry names a layer and a list of layers; unknown names are skipped and logged.
  auto forEachEntry = [&](const char* form, auto&& fn) {
    if (!m.contains(form)) return;
    auto layerOf = [&](const nlohmann::json& name, const std::string& where) {
      if (!name.is_string()) {
        Log::Error("physics", source, ": layerCollisionMatrix.", form, where, " is not a layer name; skipped");
        return -1;
      }
      int layer = Layers::NameToLayer(name.get<std::string>());
      if (layer < 0)
        Log::Error("physics", source, ": layerCollisionMatrix.", form, where, " names unknown layer \"",
                   name.get<std::string>(), "\"; skipped");
      return layer;
    };
    for (const auto& [key, listed] : m[form].items()) {
      int a = layerOf(nlohmann::json(key), "");
      if (!listed.is_array()) {
        Log::Error("physics", source, ": layerCollisionMatrix.", form, ".", key,
                   " must be a list of layer names; skipped");
        clean = false;
        continue;
      }
      if (a < 0) {
        clean = false;
        continue;
      }
      std::vector<int> others;
      for (size_t i = 0; i < listed.size(); ++i) {
        int b = layerOf(listed[i], "." + key + "[" + std::to_string(i) + "]");
        if (b < 0) {
          clean = false;
          continue;
        }
        others.push_back(b);
      }
      // Also called with an empty list, which under "onlyCollide" leaves the layer meeting just
      // those layers that list it.
      fn(a, others);
    }
  };
  // "onlyCollide": a listed layer meets only the layers on its list (and those that list it).
  std::vector<std::pair<int, std::vector<int>>> allowed;
  forEachEntry("onlyCollide", [&](int a, const std::vector<int>& others) { allowed.emplace_back(a, others); });
  // All listed layers are cleared before any pair is allowed. With A: [B] and B: [C], doing each
  // entry in one go would allow A-B and then lose it when B's row is cleared.
  for (const auto& [a, others] : allowed)
    for (int b = 0; b < kLayers; ++b) SetIgnore(a, b, true);
  for (const auto& [a, others] : allowed)
    for (int b : others) SetIgnore(a, b, false);
  // "doNotCollide": a listed layer ignores the layers on its list; the relation is symmetric.
  forEachEntry("doNotCollide", [&](int a, const std::vector<int>& others) {
    for (int b : others) SetIgnore(a, b, true);
  });
  return clean;
}

}  // namespace engine
