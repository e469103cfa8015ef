#pragma once
// Which layers collide with which, for triggers and solid contacts alike. Every pair collides
// unless the project settings say otherwise. In ProjectSettings.json, either form or both:
//
//   "layerCollisionMatrix": {
//     "onlyCollide": { "Coin": ["CoinSensor"], "Piece": ["Piece"] },
//     "doNotCollide": { "MoneyCheck": ["Player", "Enemy"], "Enemy": ["Enemy"] }
//   }
//
// An "onlyCollide" entry names a layer and the only layers it meets; a "doNotCollide" entry
// names a layer and the layers it ignores, and is applied after. Both relations are symmetric:
// a pair of listed layers meets when either lists the other.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class LayerCollisionMatrix {
 public:
  static constexpr int kLayers = 32;
  static constexpr uint32_t kAll = 0xffffffffu;

  LayerCollisionMatrix() { Reset(); }

  void Reset();
  bool Collides(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (rows_[static_cast<size_t>(a)] >> b) & 1u;
  }
  // The layers that collide with `layer`, as a bit mask.
  uint32_t Row(int layer) const {
    return layer >= 0 && layer < kLayers ? rows_[static_cast<size_t>(layer)] : 0u;
  }
  void SetIgnore(int a, int b, bool ignore);

  // Reads "layerCollisionMatrix" from a project settings file. A missing member leaves every
  // pair colliding; a broken one is logged with the file and the fault and changes nothing
  // (entries that name an unknown layer are skipped and logged).
  bool LoadProjectSettings(const std::string& path);
  // Same, from the text of a settings file; `source` names it in log lines.
  bool LoadFromText(const std::string& text, const std::string& source);

  // Bumped on every change, so cached masks know when to rebuild.
  uint64_t Version() const { return version_; }

 private:
  std::array<uint32_t, kLayers> rows_{};
  uint64_t version_ = 0;
};

}  // namespace engine
