// runner --watch: while the game runs, the assets folder is looked at twice a second. When a file
// changes, it is checked as `--check-assets` checks it (the file as the loader reads it, then the
// checks that span files); what is wrong is logged and shown on screen, and the level goes on as
// it was. When all is well the changed files are read again and the level restarts at its start
// screen (the window stays), so a designer sees an edit at once.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/RunnerOptions.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"
#include "game/flow/GameManager.h"
#include "game/ui/framework/UIManager.h"

namespace fs = std::filesystem;

namespace {

struct Stamp {
  fs::file_time_type time;
  uintmax_t size = 0;
  bool operator==(const Stamp&) const = default;
};

std::map<std::string, Stamp> Snapshot(const std::string& root) {
  std::map<std::string, Stamp> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    Stamp s{it->last_write_time(ec), it->file_size(ec)};
    files[fs::relative(it->path(), root).generic_string()] = s;
  }
  return files;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

struct WatchState {
  bool on = false;
  std::string root;
  std::map<std::string, Stamp> files;
  std::chrono::steady_clock::time_point next;
};

WatchState& State() {
  static WatchState state;
  return state;
}

void Show(const std::string& text) {
  engine::Log::Info("watch", text);
  if (game::UIManager* ui = game::UIManager::TryInstance()) ui->ShowToast(text);
}

}  // namespace

void StartWatch(engine::Engine& engine) {
  WatchState& w = State();
  w.on = true;
  w.root = engine.System<engine::AssetLoader>().Catalog().Root();
  w.files = Snapshot(w.root);
  w.next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  engine::Log::Info("watch", "watching ", w.files.size(), " files under ", w.root,
                    ": a change is checked, and the level restarts with it");
}

void WatchBeforeFrame(engine::Engine& engine) {
  WatchState& w = State();
  if (!w.on || std::chrono::steady_clock::now() < w.next) return;
  w.next = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  auto now = Snapshot(w.root);
  std::vector<std::string> changed;
  for (const auto& [address, stamp] : now) {
    auto it = w.files.find(address);
    if (it == w.files.end() || !(it->second == stamp)) changed.push_back(address);
  }
  for (const auto& [address, stamp] : w.files)
    if (!now.count(address)) changed.push_back(address);
  if (changed.empty()) return;
  w.files = std::move(now);

  auto& loader = engine.System<engine::AssetLoader>();
  std::string what = changed.front() + (changed.size() > 1 ? " and " + std::to_string(changed.size() - 1) + " more" : "");
  // The level's files are read again: its scene, chunks and what they nest may all have moved.
  for (const auto& [address, stamp] : w.files)
    if (address.rfind("Levels/", 0) == 0 || address.rfind("Heroes/", 0) == 0 || address.rfind("Tables/", 0) == 0 ||
        address.rfind("Config/", 0) == 0)
      loader.Evict(address);
  for (const auto& address : changed) loader.Evict(address);

  std::vector<engine::AssetFault> faults;
  for (const auto& address : changed) {
    if (!w.files.count(address) || EndsWith(address, ".json")) continue;
    engine::AssetCatalog::Location location;
    std::string error;
    if (!loader.Catalog().Resolve(address, location, error)) continue;
    if (!loader.LoadNowAs(address, typeid(engine::Asset), nullptr)) {
      const auto& f = loader.Faults(address);
      faults.insert(faults.end(), f.begin(), f.end());
      loader.Evict(address);
    }
  }
  CheckContentAcrossFiles(w.root, faults);
  if (!faults.empty()) {
    for (const auto& f : faults) engine::Log::Warning("watch", f.ToString());
    Show(what + " changed: " + faults.front().ToString() +
         (faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more)" : "") +
         "; the level goes on as it was");
    return;
  }
  bool tables = false;
  for (const auto& address : changed) tables = tables || address.rfind("Tables/", 0) == 0;
  if (tables) {
    game::LevelInfoManager::Instance().InitConfig();
    game::HeroInfoManager::Instance().InitConfig();
    game::Sheet1Manager::Instance().InitConfig();
  }
  game::GameManager::Instance().BackToMain(false);
  Show(what + " changed: level reloaded");
}
