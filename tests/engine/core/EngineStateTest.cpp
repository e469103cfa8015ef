// What an engine keeps to itself: its locals, its objects' ids, and what it says of the objects
// still alive when it shuts down.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

std::vector<std::string> gDropped;

struct Tally {
  int count = 0;
  ~Tally() { gDropped.push_back("Tally"); }
};
struct Later {
  ~Later() { gDropped.push_back("Later"); }
};

struct Waver : Behaviour {};

// A manager that makes an object as it goes: nothing is left to destroy it.
struct Farewell {
  ~Farewell() {
    GameObject* note = GameObject::Create("Note", &GameObject::Create("Farewell")->GetTransform());
    note->AddComponent<Waver>();
  }
};

// Swaps the tests' leak handler (which fails the test) for one that keeps the list.
struct LeakWatch {
  std::vector<std::string> paths;
  Engine::LeakHandler before;
  LeakWatch() {
    before = Engine::SetLeakHandler([this](const std::vector<std::string>& p) { paths = p; });
  }
  ~LeakWatch() { Engine::SetLeakHandler(std::move(before)); }
};

}  // namespace

TEST(EngineLocals, MadeOnFirstUseDroppedLatestFirstAndFreshInTheNextEngine) {
  gDropped.clear();
  {
    HeadlessHost host;
    Engine& e = host.GetEngine();
    EXPECT_EQ(e.FindLocal<Tally>(), nullptr);
    e.Local<Tally>().count = 3;
    e.Local<Later>();
    EXPECT_EQ(e.Local<Tally>().count, 3);
    e.DropLocal<Later>();
    EXPECT_EQ(gDropped, (std::vector<std::string>{"Later"}));
    e.Local<Later>();
  }
  EXPECT_EQ(gDropped, (std::vector<std::string>{"Later", "Later", "Tally"}));
  HeadlessHost host;
  EXPECT_EQ(host.GetEngine().FindLocal<Tally>(), nullptr);
  EXPECT_EQ(host.GetEngine().Local<Tally>().count, 0);
}

TEST(EngineObjects, AnIdFromAnEarlierEngineNamesNothingInTheNext) {
  std::vector<Ref<GameObject>> kept;  // as a static signal's listeners would be
  {
    HeadlessHost host;
    for (int i = 0; i < 8; ++i) kept.emplace_back(GameObject::Create("old"));
    Object::Destroy(kept[3].Get());
    host.Step();
  }
  HeadlessHost host;
  for (int i = 0; i < 8; ++i) GameObject::Create("new");
  for (const auto& ref : kept) EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ObjectTable::LiveCount(), 16u) << "eight objects with their transforms";
}

TEST(EngineObjects, ShutdownNamesTheObjectsLeftAliveByPath) {
  LeakWatch watch;
  {
    HeadlessHost host;
    GameObject::Create("Level");  // destroyed with its scene: no leak
    host.GetEngine().Local<Farewell>();
  }
  EXPECT_EQ(watch.paths, (std::vector<std::string>{"Farewell", "Farewell/Note", "Farewell/Note:(anonymous namespace)::Waver"}));
  HeadlessHost host;  // the next engine starts clean
}
