#pragma once
// What one scene load may take in all. Every cap of AssetLimits holds for one file; a level is
// many: its scene, the prefabs its road lays out when it wakes, the images and meshes they name.
// Each loaded scene has one budget: the objects built from files into it (a tree's share comes
// back once its root is destroyed), and the bytes its loads decode (images at width x height x 4,
// meshes at the size of their arrays) plus kObjectBytes per object built. A new scene gets a
// fresh budget; the old one goes with its scene.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class LoadBudget {
 public:
  // An object with its transform and name takes about 400 bytes of heap, 700 with two small
  // components (measured on instantiated prefabs); rounded up, what each object is charged.
  static constexpr uint64_t kObjectBytes = 1024;

  explicit LoadBudget(std::string scene) : scene_(std::move(scene)) {}
  LoadBudget(const LoadBudget&) = delete;
  LoadBudget& operator=(const LoadBudget&) = delete;

  // The scene it belongs to, for messages.
  const std::string& Scene() const { return scene_; }

  // Takes `bytes` of decoding, or nothing when they would pass AssetLimits::maxSceneBytes (then
  // `why` says so). Safe on loader workers.
  bool TakeBytes(uint64_t bytes, std::string& why);
  void GiveBytes(uint64_t bytes);

  // Takes room for `count` objects (and their bytes), or nothing past maxObjectsPerScene or
  // maxSceneBytes, when `why` says which. Trees whose roots died give their share back first.
  // Main thread.
  bool TakeObjects(size_t count, std::string& why);
  // The tree built with objects taken: they come back once its root is destroyed.
  void Keep(GameObject& root, size_t count);
  // Objects taken for a tree that was not built after all.
  void GiveObjects(size_t count);

  size_t Objects() const { return objects_; }
  uint64_t Bytes() const { return bytes_.load(); }

 private:
  void Sweep();

  struct Tree {
    Ref<GameObject> root;
    size_t count;
  };
  std::string scene_;
  std::atomic<uint64_t> bytes_{0};
  size_t objects_ = 0;
  std::vector<Tree> trees_;
  size_t sweptAt_ = 0;  // trees_ after the last sweep, so sweeping stays in proportion
};

}  // namespace engine
