// Pooled effects on a folder of small effect prefabs, and the keyed object pool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/BufferPool.h"
#include "game/services/ParticleExtension.h"
#include "game/services/SLEffectAutoDestoryItem.h"
#include "game/services/SLEffictAutoDestory.h"
#include "game/services/SLEffictManager.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using game::EffectType;
using game::SLEffictManager;

// Runs each test on its own folder of prefabs with a host that steps 0.02 s a frame, so 50 frames
// make one second. The prefabs are written before the host is made, and the host goes before the
// folder does.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    // A one-shot spark (0.1 s delay + 0.5 s of emission), a looping aura and an effect with its
    // emission off.
    Write("Effects/FX_Chufa.prefab", R"({"root": {"name": "Spark", "components": [
      {"type": "ParticleSystem", "fields": {"loop": false, "duration": 0.5, "startDelay": 0.1, "startLifetime": 0.3,
        "rateOverTime": 20}}],
      "children": [{"name": "Small", "components": [{"type": "ParticleSystem", "fields": {"loop": false,
        "duration": 0.2, "startLifetime": 0.2, "rateOverTime": 0, "bursts": [[0, 5]]}}]}]}})");
    Write("Effects/FX_Wudi.prefab", R"({"root": {"name": "Aura", "components": [
      {"type": "ParticleSystem", "fields": {"loop": true}}]}})");
    Write("Effects/FX_Light.prefab", R"({"root": {"name": "Off", "components": [
      {"type": "ParticleSystem", "fields": {"emissionEnabled": false}}]}})");
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = dir_ + "/assets";
    host_ = std::make_unique<engine::HeadlessHost>(config, 0.02f);
  }
  void TearDown() override {
    host_.reset();
  }
  void Write(const std::string& address, const std::string& text) {
    auto path = std::filesystem::path(dir_) / "assets" / address;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // Asks for an effect and runs frames until it arrives.
  GameObject* Get(EffectType type, engine::Transform* parent = nullptr, int order = 0) {
    // Stays null when nothing arrives within 100 frames, which the callers check before they use
    // it.
    GameObject* got = nullptr;
    SLEffictManager::Instance().GetEffect(type, [&](GameObject* go) { got = go; }, parent, order);
    host_->RunUntil([&] { return got != nullptr; }, 100);
    return got;
  }
  // Indexing the map creates an empty entry for an address not seen before. A test that asks
  // whether an entry exists must use count() instead.
  size_t Free(EffectType type) { return SLEffictManager::Instance().mFreeEffects[SLEffictManager::AddressOf(type)].size(); }
  size_t Used(EffectType type) { return SLEffictManager::Instance().mUsedEffects[SLEffictManager::AddressOf(type)].size(); }

  testsupport::TempDir temp_{"effects"};
  const std::string dir_ = temp_.Path();
  std::unique_ptr<engine::HeadlessHost> host_;
};

TEST_F(Effects, AFinishedEffectGoesIdleAndIsHandedOutAgain) {
  GameObject* fx = Get(EffectType::FX_Chufa);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->GetName(), "Effects/FX_Chufa.prefab");
  auto* auto_ = fx->GetComponent<game::SLEffictAutoDestory>();
  ASSERT_NE(auto_, nullptr);
  // The delay of 0.1 s and 0.5 s of emission give 0.6 s against 0.2 s for the child. The
  // particles' own lifetime of 0.3 s isn't added.
  EXPECT_NEAR(auto_->Lifetime(), 0.6f, 1e-5f);  // the longer of the two systems
  EXPECT_NE(fx->GetComponent<game::SLEffectAutoDestoryItem>(), nullptr);
  EXPECT_EQ(Used(EffectType::FX_Chufa), 1u);
  // 0.6 s takes about 30 frames, so the limit of 100 leaves ample room.
  host_->RunUntil([&] { return !fx->ActiveSelf(); }, 100);
  EXPECT_FALSE(fx->ActiveSelf());
  EXPECT_EQ(Free(EffectType::FX_Chufa), 1u);
  EXPECT_EQ(Used(EffectType::FX_Chufa), 0u);
  // The idle one comes back at once, without a load.
  GameObject* again = nullptr;
  SLEffictManager::Instance().GetEffect(EffectType::FX_Chufa, [&](GameObject* go) { again = go; });
  // No frame has run since the request, so the callback must have been called inside GetEffect.
  EXPECT_EQ(again, fx);
  EXPECT_TRUE(fx->ActiveSelf());
}

TEST_F(Effects, TwoRequestsInOneFrameMakeTwoInstancesAndAFailedLoadCallsNothing) {
  int calls = 0;
  std::set<GameObject*> got;
  // Both requests are made before any frame runs, so the second finds no idle effect and no
  // finished load. The set counts different objects, which shows that the two callers don't share
  // one.
  for (int i = 0; i < 2; ++i)
    SLEffictManager::Instance().GetEffect(EffectType::FX_Wudi, [&](GameObject* go) { got.insert(go), ++calls; });
  bool missing = false;
  // The fixture writes no prefab for this type, so its load fails.
  SLEffictManager::Instance().GetEffect(EffectType::Jida, [&](GameObject*) { missing = true; });
  host_->RunFrames(20);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_FALSE(missing);
  // A failed load must not leave even an empty entry among the used effects.
  EXPECT_EQ(SLEffictManager::Instance().mUsedEffects.count(SLEffictManager::AddressOf(EffectType::Jida)), 0u);
  // Looping: it never comes back by itself.
  host_->RunFrames(200);
  EXPECT_EQ(Used(EffectType::FX_Wudi), 2u);
}

TEST_F(Effects, AnEffectWithoutEmissionIdlesOnlyWhenSomethingDisablesIt) {
  GameObject* fx = Get(EffectType::FX_Light);
  ASSERT_NE(fx, nullptr);
  // With no emission there is no length to wait for, so the lifetime is 0 and the component that
  // would end the effect isn't added.
  EXPECT_EQ(fx->GetComponent<game::SLEffictAutoDestory>()->Lifetime(), 0);
  EXPECT_EQ(fx->GetComponent<game::SLEffectAutoDestoryItem>(), nullptr);
  host_->RunFrames(100);
  EXPECT_TRUE(fx->ActiveSelf());
  // Turning the object off is itself what returns it to the pool; the lists have changed before
  // another frame runs.
  fx->SetActive(false);
  EXPECT_EQ(Free(EffectType::FX_Light), 1u);
  EXPECT_EQ(Used(EffectType::FX_Light), 0u);
}

TEST_F(Effects, AnIdleEffectDestroyedWithItsParentIsDroppedAndReplaced) {
  GameObject* holder = GameObject::Create("Holder");
  // The effect hangs below the holder, so destroying the holder destroys it while it lies idle in
  // the pool. The order 7 must reach the particle system.
  GameObject* fx = Get(EffectType::FX_Light, &holder->GetTransform(), 7);
  ASSERT_EQ(fx->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_EQ(fx->GetComponent<engine::ParticleSystem>()->SortingOrder(), 7);
  fx->SetActive(false);
  engine::Object::Destroy(holder);
  // Destruction takes effect with the frame, so the free list is checked after one has run.
  host_->RunFrames(1);
  EXPECT_EQ(Free(EffectType::FX_Light), 0u);
  GameObject* fresh = Get(EffectType::FX_Light);
  ASSERT_NE(fresh, nullptr);
  // The new object isn't compared with the old pointer, as memory can be reused at the same
  // address. What matters is that it is alive.
  EXPECT_TRUE(fresh->IsAlive());
}

TEST_F(Effects, ReplayRestartsEverySystemAndSortingFollowsTheScreen) {
  GameObject* go = GameObject::Create("Fx");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->loop = false;
  ps->duration = 1;
  ps->Play();
  // 25 frames are 0.5 s, half of the one-second cycle, so a restart is clearly visible in the
  // cycle time.
  host_->RunFrames(25);
  ASSERT_GT(ps->CycleTime(), 0.4f);
  SLEffictManager::ReplayEffect(*go);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_LT(ps->CycleTime(), 0.05f);
  auto* ext = go->AddComponent<game::ParticleExtension>();
  ext->mAddLayer = 5;
  ext->ApplySortingOrder(3 * 100);
  // The component adds its own layer to the screen's order: 300 + 5.
  EXPECT_EQ(ps->SortingOrder(), 305);
}

TEST(BufferPool, IdleObjectsComeOutOnceInOrderAndClearingEmptiesAKey) {
  engine::HeadlessHost host;
  auto& pool = game::BufferPool::Instance();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  int empty = 0;
  std::vector<GameObject*> taken;
  // Take calls one of two functions, the first with an idle object or the second when the key has
  // none. A key that was never used counts as having none.
  auto take = [&](const std::string& key) {
    pool.Take<GameObject>(key, [&](GameObject* g) { taken.push_back(g); }, [&] { ++empty; });
  };
  take("never used");
  EXPECT_EQ(empty, 1);
  pool.PutBack("coins", a);
  // Without the check for duplicates, a would be handed to two owners at once.
  pool.PutBack("coins", a);  // once only
  pool.PutBack("coins", b);
  take("coins");
  take("coins");
  take("coins");
  // Objects come out in the order they went in. The third take found nothing, which raised the
  // empty count from 1 to 2.
  EXPECT_EQ(taken, (std::vector<GameObject*>{a, b}));
  EXPECT_EQ(empty, 2);
  // An object that was taken may be put back again; the duplicate rule covers just those lying
  // idle.
  pool.PutBack("coins", a);
  pool.ClearKey("coins");
  take("coins");
  EXPECT_EQ(empty, 3);
  // A supplier that fails hands nothing on and stores nothing.
  struct Failing : game::BufferPoolDelegate {
    void CreateForKey(const std::string&, std::function<void(GameObject*)> done) override { done(nullptr); }
  } failing;
  bool called = false;
  // The callback still runs when the supplier fails, but with null, so a caller has to check what
  // it gets.
  pool.Create(failing, "coins", [&](GameObject* g) { called = g == nullptr; });
  EXPECT_TRUE(called);
  EXPECT_TRUE(game::BufferPool::mIssuedObjects["coins"].empty());
}

}  // namespace
