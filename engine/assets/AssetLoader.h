#pragma once
// Assets by address. An address is a path under the assets folder ("Levels/Level1.scene"), or an
// alias from assets/catalog.json; the kind comes from the file's extension (see AssetKinds).
//
// Loads are asynchronous: files are read and parsed on a small worker pool, and every request's
// callback runs exactly once on the main thread, at the asset phase of a frame, in the order the
// loads finish; a failed load calls back with nothing after one log line naming the address and
// the fault. Loaded assets are cached by address for the life of the loader (the process).
// In inline mode (the default on the headless host) files are read and parsed at once on the
// calling thread, and callbacks still wait for the next asset phase, so tests are deterministic.
// A request made with an owner is bound to it, as a signal connection is: once the owner is
// destroyed its callback is dropped (and a prefab it asked for is not built).
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetKinds.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Prefab;
class SceneAsset;
class ObjectFileAsset;
class LoadBudget;
class Scene;

// Reads an asset file whole; false, with a fault for `address`, when there is no plain file,
// it is larger than AssetLimits::maxFileBytes (checked before reading), or it cannot be read.
bool ReadAssetFile(const std::string& path, std::string& bytes, std::vector<AssetFault>& faults,
                   const std::string& address);

class AssetLoader : public EngineSystem {
 public:
  enum class Mode { Threaded, Inline };

  AssetLoader();
  ~AssetLoader() override;
  int Order() const override { return -1000; }
  void OnAssetCompletions() override;
  void OnEndOfFrame() override;

  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }
  AssetCatalog& Catalog() { return catalog_; }

  // Loads the asset at `address` as a T; `done` (may be empty) gets it, or nullptr on failure.
  template <class T>
  void Load(const std::string& address, std::function<void(std::shared_ptr<T>)> done = {}) {
    LoadAs(address, typeid(T), &Is<T>, Typed<T>(std::move(done)));
  }
  // The same bound to `owner`: nothing is called once it is destroyed.
  template <class T>
  void Load(const std::string& address, Object* owner, std::function<void(std::shared_ptr<T>)> done) {
    LoadAs(address, typeid(T), &Is<T>, Typed<T>(std::move(done)), Ref<Object>(owner), true);
  }
  // Loads at once on this thread (tools, tests, a cached prefab); nullptr on failure.
  template <class T>
  std::shared_ptr<T> LoadNow(const std::string& address) {
    return std::static_pointer_cast<T>(LoadNowAs(address, typeid(T), &Is<T>));
  }

  // Builds a new object tree from the prefab at `address`: no parent, active as saved. `done`
  // gets its root, or nullptr when the prefab failed to load.
  void InstantiatePrefab(const std::string& address, std::function<void(GameObject*)> done = {});
  // The same bound to `owner`: once it is destroyed nothing is built and nothing is called.
  void InstantiatePrefab(const std::string& address, Object* owner, std::function<void(GameObject*)> done);
  // The same at once (the prefab is loaded now if it is not cached yet).
  GameObject* InstantiateNow(const std::string& address, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

  // Replaces the active scene with the scene at `address` (single mode: everything not kept
  // across replacement is destroyed). The replacement happens at the end of the frame in which
  // the scene has loaded; `done(true)` follows at the next asset phase. On a load failure the
  // current scene stays and `done(false)` is called; also when another replacement wins.
  void LoadScene(const std::string& address, std::function<void(bool)> done = {});
  // The same with `done` bound to `owner` (the scene is still replaced).
  void LoadScene(const std::string& address, Object* owner, std::function<void(bool)> done);
  // Builds the roots of a loaded scene into the active scene now (tools, benchmarks); false
  // (nothing built) on a fault.
  bool BuildScene(const SceneAsset& scene, std::vector<GameObject*>* roots = nullptr);

  // A copy of a live object tree, under `parent` (or a root of the active scene), with every
  // registered component and its fields; references into the copied tree point into the copy.
  static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

  // The faults of a failed load (empty when it did not fail or never ran).
  const std::vector<AssetFault>& Faults(const std::string& address) const;
  // The loaded asset, when it is ready; nullptr otherwise.
  std::shared_ptr<Asset> Cached(const std::string& address) const;
  // The ready asset at `address` as the type `accepts` checks, converting where a conversion is
  // registered (an image as a sprite); nullptr otherwise. Main thread.
  std::shared_ptr<Asset> CachedAs(const std::string& address, const std::type_info& type,
                                  bool (*accepts)(const Asset&)) const;
  // Times the file at `address` was read and parsed.
  int ReadCount(const std::string& address) const;
  // Loads or callbacks still in flight.
  bool Busy() const;
  // Drops a cached asset so the next load reads the file again (tools and benchmarks only).
  void Evict(const std::string& address);
  // What the scene has taken of its load budget (objects built from files, bytes decoded); made
  // fresh for a scene the loader has not seen. Main thread.
  LoadBudget& BudgetOf(Scene& scene);

  // Converts a loaded asset into another type on request (see CachedAs). Static, before loads.
  using Conversion = std::function<std::shared_ptr<Asset>(const std::shared_ptr<Asset>&)>;
  static bool RegisterConversion(const std::type_info& to, Conversion convert);

  template <class T>
  static bool Is(const Asset& a) {
    if constexpr (std::is_same_v<T, Asset>) return true;
    else return dynamic_cast<const T*>(&a) != nullptr;
  }

  // Untyped forms of the above.
  void LoadAs(const std::string& address, const std::type_info& type, bool (*accepts)(const Asset&),
              std::function<void(std::shared_ptr<Asset>)> done, Ref<Object> owner = {}, bool bound = false);
  // `budget`: what its decoding is taken from (none: the active scene's).
  std::shared_ptr<Asset> LoadNowAs(const std::string& address, const std::type_info& type,
                                   bool (*accepts)(const Asset&), std::shared_ptr<LoadBudget> budget = nullptr);

 private:
  enum class State { Parsing, Waiting, Ready, Failed };
  template <class T>
  static std::function<void(std::shared_ptr<Asset>)> Typed(std::function<void(std::shared_ptr<T>)> done) {
    return [done = std::move(done)](std::shared_ptr<Asset> a) {
      if (done) done(std::static_pointer_cast<T>(std::move(a)));
    };
  }

  struct Request {
    const std::type_info* type;
    bool (*accepts)(const Asset&);
    std::function<void(std::shared_ptr<Asset>)> done;
    Ref<Object> owner;
    bool bound = false;  // with an owner: dropped once it is gone
    bool Dropped() const { return bound && !owner; }
  };
  struct Entry {
    std::string address;
    std::string path;
    const AssetKind* kind = nullptr;
    State state = State::Parsing;
    std::shared_ptr<Asset> asset;
    // The asset as other types (an image as a sprite), made once per type.
    mutable std::vector<std::pair<const std::type_info*, std::shared_ptr<Asset>>> converted;
    std::vector<AssetFault> faults;
    std::string cause;  // when failed: the first fault at its source, for those that need this
    // The scene load it is read for: what it decodes is taken from there.
    std::shared_ptr<LoadBudget> budget;
    uint64_t budgetBytes = 0;
    bool overBudget = false;  // failed on a budget (its own or a dependency's): a later load reads it again
    std::vector<AssetDependency> dependencies;
    std::vector<Request> requests;
    std::vector<std::string> waiters;  // addresses of entries waiting for this one
    int reads = 0;
    bool queuedToFinish = false;  // on finishQueue_
    uint64_t job = 0;         // the parse whose result is awaited
    bool resolving = false;   // on the stack of a LoadNow
  };
  struct Parsed {
    std::string address;
    uint64_t job;
    ParseOutput output;
    std::shared_ptr<LoadBudget> budget;  // what output.budgetBytes were taken from
  };
  struct Delivery {
    std::function<void()> call;
  };

  // The entry for `address`, made (and, with `dispatch`, its file queued for parsing) if new, or
  // if it failed only on a budget. New reads take from `budget` (none: the active scene's).
  Entry& Start(const std::string& address, bool dispatch, std::shared_ptr<LoadBudget> budget = nullptr);
  void LoadIn(const std::string& address, const std::type_info& type, bool (*accepts)(const Asset&),
              std::function<void(std::shared_ptr<Asset>)> done, Ref<Object> owner, bool bound,
              std::shared_ptr<LoadBudget> budget);
  std::shared_ptr<LoadBudget> ActiveBudget();
  std::shared_ptr<LoadBudget>& BudgetSlot(Scene& scene);
  // Builds `file` under `parent` (or into the active scene), its objects taken from the budget of
  // the scene they go to; false (logged) when they do not fit or the build fails.
  bool BuildCharged(const ObjectFileAsset& file, Transform* parent, std::vector<GameObject*>& roots,
                    std::vector<AssetFault>& faults);
  void Dispatch(Entry& e);
  // Loads `e` and its dependencies on this thread.
  void Settle(Entry& e);
  void Queue(std::function<void()> call) {
    deliveries_.push_back({std::move(call)});
    Wake(kAssetPhase);
  }
  static ParseOutput ReadAndParse(const std::string& address, const std::string& path, const AssetKind& kind,
                                  LoadBudget* budget);
  void OnParsed(Entry& e, ParseOutput output, bool now);
  void TryFinish(Entry& e, bool now);
  // Finishes the entries waiting on completed ones, one after another (a chain of thousands of
  // nested prefabs must not recurse).
  void DrainFinishes();
  bool FindNestedCycle(const std::string& from, const std::string& at, std::vector<std::string>& chain) const;
  // `cause`: what a failure passed up from a dependency names (default: the first fault).
  void Fail(Entry& e, std::vector<AssetFault> faults, std::string cause = {});
  void MarkFailed(Entry& e, std::vector<AssetFault> faults, std::string cause = {});
  void Complete(Entry& e);
  void Deliver(Entry& e, Request& r);
  std::shared_ptr<Asset> Convert(const Entry& e, const std::type_info& type, bool (*accepts)(const Asset&),
                                 std::string& error) const;
  Entry* FindEntry(const std::string& address);
  const Entry* FindEntry(const std::string& address) const;
  void WorkerMain();

  Mode mode_;
  AssetCatalog catalog_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
  std::vector<Delivery> deliveries_;
  std::deque<std::string> finishQueue_;
  bool draining_ = false;
  uint64_t nextJob_ = 1;
  size_t awaited_ = 0;  // parses dispatched whose results the asset phase has not taken yet

  struct SceneRequest {
    std::string address;
    std::function<void(bool)> done;
    bool built = false;
    bool ok = false;
  };
  std::vector<std::shared_ptr<SceneRequest>> sceneRequests_;
  // By scene handle: the budgets of the loaded scenes (others are dropped as scenes go).
  std::unordered_map<int, std::shared_ptr<LoadBudget>> budgets_;

  // Worker pool.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::deque<Parsed> parsed_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  size_t inFlight_ = 0;
};

}  // namespace engine
