#pragma once
// A headless game on the shipped assets and a temporary data folder, with a small level built
// in code: a level root, a road without chunks, the player between two limits, and helpers to
// put enemies, obstacles, coins and props in front of the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/UserInfoManager.h"
#include "game/flow/GameManager.h"
#include "game/foundation/RandomUtil.h"
#include "game/gameplay/ChunkSpawner.h"
#include "game/gameplay/LayerInfo.h"
#include "game/gameplay/LevelBase.h"
#include "game/gameplay/LevelCoinItem.h"
#include "game/gameplay/LevelEndCheck.h"
#include "game/gameplay/LevelEndEnemy.h"
#include "game/gameplay/LevelNormalEnemy.h"
#include "game/gameplay/LevelObstacle.h"
#include "game/gameplay/LevelPrpoBase.h"
#include "game/gameplay/PlayerCtrl.h"
#include "game/gameplay/PlayerItem.h"
#include "game/gameplay/PlayerMoneyCheck.h"
#include "game/gameplay/PlayerNormalCheck.h"
#include "support/TempDir.h"

namespace kit {

using engine::GameObject;

class GameplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.dataDir = dir_;
    config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
    config.seed = 11;
    host_ = std::make_unique<engine::HeadlessHost>(config, 0.02f);
    // Seeding from the clock would make the draws differ from run to run.
    game::RandomUtil::MarkSeeded();
    game::GameManager::Instance();
    ASSERT_TRUE(host_->RunUntil(
        [] {
          return game::UserInfoManager::Instance().isInit && game::HeroInfoManager::Instance().isLoadSuccess &&
                 game::LevelInfoManager::Instance().isLoadSuccess;
        },
        200));
    Frames(2);  // the tuning asset
  }
  void TearDown() override {
    host_.reset();
  }

  void Frames(int n) { host_->RunFrames(n); }
  engine::InputState& Input() { return host_->GetInput(); }
  game::GameManager& Flow() { return game::GameManager::Instance(); }

  // The level: player at the origin looking along +X, steering between z = +2 (left) and -2.
  void BuildLevel(float baseSpeed = 10, int skinKey = 1000) {
    game::UserInfoManager::Instance()._data.skinId = skinKey;
    engine::ActivationScope scope;
    GameObject* limits = GameObject::Create("Limits");
    left_ = GameObject::Create("Left", &limits->GetTransform());
    left_->GetTransform().SetLocalPosition({0, 0, 2});
    right_ = GameObject::Create("Right", &limits->GetTransform());
    right_->GetTransform().SetLocalPosition({0, 0, -2});
    GameObject* road = GameObject::Create("Road");
    GameObject* spawner = GameObject::Create("Spawner", &road->GetTransform());
    road_ = spawner->AddComponent<game::ChunkSpawner>();
    road_->movingSpeed = baseSpeed;
    GameObject* p = GameObject::Create("Player");
    p->SetLayer(game::LayerInfo::PlayerLayer());
    auto* body = p->AddComponent<engine::BoxCollider>();
    body->SetIsTrigger(true);
    body->SetSize({0.8f, 1.8f, 0.8f});
    body->SetCenter({0, 0.9f, 0});
    p->AddComponent<game::PlayerNormalCheck>();
    player_ = p->AddComponent<game::PlayerCtrl>();
    player_->mLeftMaxPos = &left_->GetTransform();
    player_->mRightMaxPos = &right_->GetTransform();
    player_->mNormalCheck = p->GetComponent<game::PlayerNormalCheck>();
    GameObject* shield = GameObject::Create("Shield", &p->GetTransform());
    player_->mShiledEffect = shield;
    GameObject* root = GameObject::Create("Level");
    level_ = root->AddComponent<game::LevelBase>();
    level_->mPlayer = player_;
    level_->mRoadCtrl = road_;
  }
  // Waits for the hero model of the player's skin.
  void WaitForHero() {
    ASSERT_TRUE(host_->RunUntil([&] { return player_->mCurrentPlayerItem.Get() != nullptr; }, 200));
  }
  void StartRun() {
    level_->StartRun();
    Frames(1);
  }

  // A trigger of `layer` at `position` (a plain object until a component is added).
  GameObject* Trigger(const std::string& name, const std::string& layer, glm::vec3 position, glm::vec3 size = {1, 2, 1}) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(engine::Layers::NameToLayer(layer));
    go->GetTransform().SetPosition(position);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->SetIsTrigger(true);
    c->SetSize(size);
    c->SetCenter({0, size.y / 2, 0});
    return go;
  }
  game::LevelNormalEnemy* Enemy(glm::vec3 position, float energy) {
    GameObject* go = Trigger("Enemy", "Enemy", position);
    auto* e = go->AddComponent<game::LevelNormalEnemy>();
    e->mCollider = go->GetComponent<engine::Collider>();
    e->mEnegy = energy;
    return e;
  }
  game::LevelObstacle* Obstacle(glm::vec3 position, int pieces = 4) {
    GameObject* go = Trigger("Obstacle", "Obstacle", position);
    auto* o = go->AddComponent<game::LevelObstacle>();
    o->mCollider = go->GetComponent<engine::Collider>();
    for (int i = 0; i < pieces; ++i) {
      GameObject* piece = GameObject::Create("Piece" + std::to_string(i), &go->GetTransform());
      piece->GetTransform().SetLocalPosition({0, 0.5f + i, 0});
      piece->AddComponent<engine::BoxCollider>();
      auto* rb = piece->AddComponent<engine::Rigidbody>();
      rb->SetIsKinematic(true);
      rb->SetUseGravity(false);
      o->mItems.emplace_back(rb);
    }
    return o;
  }
  // Brings an object onto the player (the road would, in play).
  void Touch(GameObject* go) {
    go->GetTransform().SetPosition({0, 0, player_->GetTransform().Position().z});
    Frames(2);
  }

  testsupport::TempDir temp_{"gameplay"};
  const std::string dir_ = temp_.Path();
  std::unique_ptr<engine::HeadlessHost> host_;
  game::LevelBase* level_ = nullptr;
  game::PlayerCtrl* player_ = nullptr;
  game::ChunkSpawner* road_ = nullptr;
  GameObject* left_ = nullptr;
  GameObject* right_ = nullptr;
};

}  // namespace kit
