// What an engine keeps to itself: its locals and its objects' ids.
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
