#pragma once
// Asset kinds: how a file of a kind becomes an asset. A module adds its own kind once, at start-up:
//
//   static const bool kRegistered = engine::AssetKinds::Register({
//       .name = "AudioClip",
//       .extensions = {".wav", ".ogg"},
//       .parse = [](const engine::ParseInput& in, engine::ParseOutput& out) { ... },  // worker thread
//   });
//
// `parse` runs on a loader worker (touch no objects, no engine state); `prepare` and `finish`
// run on the main thread: `prepare` right after parsing (it may list more dependencies), `finish`
// once every dependency has loaded (e.g. link to other assets, make device resources).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFault.h"
#include "engine/core/Asset.h"

namespace engine {

class AssetLoader;
class LoadBudget;

// An asset another one needs before it is ready: a nested prefab, or an asset named by a field.
struct AssetDependency {
  std::string address;
  // Nested prefabs must be fully built first (and may not form a cycle); a plain reference only
  // needs the other asset to exist, so two assets may name each other.
  bool nested = false;
  AssetFault where;  // where the address was named; the reason is filled in when it fails
};

struct ParseInput {
  const std::string& address;
  const std::string& path;  // the file on disk
  const std::string& bytes;
  LoadBudget* budget = nullptr;  // the scene load this file is read for (none: tools)
};

struct ParseOutput {
  std::shared_ptr<Asset> asset;
  std::vector<AssetFault> faults;  // any fault fails the load
  std::vector<AssetDependency> dependencies;
  uint64_t budgetBytes = 0;  // taken from the scene load's budget (given back if the asset is dropped)
  bool overBudget = false;   // failed on the scene load's budget, not on the file: a later load may retry

  // Takes `bytes` the asset will keep from the scene load's budget, before they are decoded;
  // false, with a fault naming the cap, when they do not fit.
  bool TakeDecodeBytes(const ParseInput& in, uint64_t bytes);

  // Adds a fault for this file.
  void Fail(const std::string& address, std::string reason, std::string path = {}, std::string field = {}) {
    faults.push_back({address, std::move(path), std::move(field), std::move(reason)});
  }
};

struct AssetContext {
  const std::string& address;
  AssetLoader& loader;
  std::vector<AssetFault>& faults;
  std::vector<AssetDependency>& dependencies;
};

struct AssetKind {
  std::string name;
  std::vector<std::string> extensions;  // lower case, with the dot; the longest match wins
  std::function<void(const ParseInput&, ParseOutput&)> parse;
  std::function<void(Asset&, AssetContext&)> prepare;
  std::function<void(Asset&, AssetContext&)> finish;
};

class AssetKinds {
 public:
  // False (logged) when the name or an extension is taken.
  static bool Register(AssetKind kind);
  static const AssetKind* Find(std::string_view name);
  // The kind whose extension ends `path` (case-insensitive), or nullptr.
  static const AssetKind* ForPath(std::string_view path);
  static std::vector<const AssetKind*> All();
};

}  // namespace engine
