// One fixed physics step of a running road: 40 chunks sliding at rush speed under the level
// root, 50 trigger colliders each (coins, props, enemies, obstacles), and the hero's three
// sensors. Chunks that pass behind the hero are moved to the far end, as a long level would
// bring new ones.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::GameObject;

constexpr int kChunks = 40;
constexpr int kPerChunk = 50;
constexpr float kChunkLength = 20;
constexpr float kStep = 0.02f;
constexpr float kRushSpeed = 50;

struct Road {
  engine::HeadlessHost host{{}, kStep};
  engine::PhysicsWorld& world = engine::Engine::Current().System<engine::PhysicsWorld>();
  std::vector<engine::Transform*> chunks;

  // scatteredPieces: dynamic debris over a floor; obstaclePieces: kinematic pieces of one
  // obstacle on every chunk, waiting to be thrown.
  explicit Road(int scatteredPieces, int obstaclePieces = 0) {
    int def = 0, enemy = engine::Layers::NameToLayer("Enemy"), obstacle = engine::Layers::NameToLayer("Obstacle"),
        prop = engine::Layers::NameToLayer("Prop"), money = engine::Layers::NameToLayer("MoneyCheck"),
        player = engine::Layers::NameToLayer("Player");
    GameObject* level = GameObject::Create("Level");
    GameObject* hero = GameObject::Create("Player", &level->GetTransform());
    auto sensor = [&](const char* name, int layer, float radius) {
      GameObject* go = GameObject::Create(name, &hero->GetTransform());
      go->SetLayer(layer);
      auto* c = go->AddComponent<engine::SphereCollider>();
      c->SetRadius(radius);
      c->SetIsTrigger(true);
    };
    sensor("MoneyCheck", money, 3);
    sensor("PropCheck", player, 1.5f);
    sensor("NormalCheck", player, 0.6f);

    for (int k = 0; k < kChunks; ++k) {
      GameObject* chunk = GameObject::Create("Chunk" + std::to_string(k), &level->GetTransform());
      chunk->GetTransform().SetLocalPosition({k * kChunkLength, 0, 0});
      for (int i = 0; i < kPerChunk; ++i) {
        GameObject* item = GameObject::Create("Item", &chunk->GetTransform());
        float x = (i % 25) * (kChunkLength / 25.0f);
        float z = (i / 25) * 2.0f - 1.0f;
        item->GetTransform().SetLocalPosition({x, 0.5f, z});
        engine::Collider* c;
        if (i % 10 < 7) {  // coins
          item->SetLayer(def);
          auto* s = item->AddComponent<engine::SphereCollider>();
          s->SetRadius(0.5f);
          c = s;
        } else {
          item->SetLayer(i % 10 == 7 ? enemy : i % 10 == 8 ? obstacle : prop);
          auto* b = item->AddComponent<engine::BoxCollider>();
          b->SetSize({1, 2, 1});
          c = b;
        }
        c->SetIsTrigger(true);
      }
      if (obstaclePieces > 0) {
        GameObject* obs = GameObject::Create("Obstacle", &chunk->GetTransform());
        obs->SetLayer(obstacle);
        obs->GetTransform().SetLocalPosition({10, 1, 0});
        auto* trigger = obs->AddComponent<engine::BoxCollider>();
        trigger->SetSize({2, 2, 1});
        trigger->SetIsTrigger(true);
        for (int i = 0; i < obstaclePieces; ++i) {
          GameObject* piece = GameObject::Create("Piece", &obs->GetTransform());
          piece->SetLayer(obstacle);
          piece->GetTransform().SetLocalPosition({(i % 3) * 0.6f - 0.6f, (i / 3) * 0.6f - 0.6f, 0});
          piece->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
          piece->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        }
      }
      chunks.push_back(&chunk->GetTransform());
    }
    // Debris of a scattered obstacle, tumbling onto a floor.
    if (scatteredPieces > 0) {
      GameObject* floor = GameObject::Create("Floor", &level->GetTransform());
      floor->GetTransform().SetLocalPosition({0, -0.5f, 0});
      floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 10});
      for (int i = 0; i < scatteredPieces; ++i) {
        GameObject* piece = GameObject::Create("Piece", &level->GetTransform());
        piece->SetLayer(obstacle);
        piece->GetTransform().SetLocalPosition({(i % 5) * 1.2f, 1.0f + (i / 5) * 1.2f, 3});
        piece->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        piece->AddComponent<engine::Rigidbody>()->AddForce({1, 2, 0}, engine::ForceMode::Impulse);
      }
    }
    for (int i = 0; i < 10; ++i) Step();
  }

  void Step() {
    for (engine::Transform* t : chunks) {
      glm::vec3 p = t->LocalPosition();
      p.x -= kRushSpeed * kStep;
      if (p.x < -2 * kChunkLength) {
        p.x += kChunks * kChunkLength;
        t->Teleport(p);  // the level root sits at the origin
      } else {
        t->SetLocalPosition(p);
      }
    }
    world.OnFixedStep(kStep);
  }
};

void BM_PhysicsStepRoad(benchmark::State& state) {
  Road road(0);
  for (auto _ : state) road.Step();
  state.counters["colliders"] = static_cast<double>(road.world.ColliderCount());
  state.counters["groups"] = static_cast<double>(road.world.GroupCount());
}
BENCHMARK(BM_PhysicsStepRoad);

// The same road with an obstacle of 6 kinematic pieces on every chunk.
void BM_PhysicsStepRoadWithObstacles(benchmark::State& state) {
  Road road(0, 6);
  for (auto _ : state) road.Step();
  state.counters["groups"] = static_cast<double>(road.world.GroupCount());
}
BENCHMARK(BM_PhysicsStepRoadWithObstacles);

// The same road while the pieces of one scattered obstacle fly: Bullet steps too.
void BM_PhysicsStepRoadWithDebris(benchmark::State& state) {
  Road road(20);
  for (auto _ : state) road.Step();
}
BENCHMARK(BM_PhysicsStepRoadWithDebris);

}  // namespace
