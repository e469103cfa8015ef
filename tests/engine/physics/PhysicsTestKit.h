#pragma once
// Small pieces the physics tests share: a host stepping one fixed step per frame, a behaviour
// that moves its object by code, and one that records trigger calls.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Moves its object every frame, as road chunks are moved.
class Mover : public engine::Behaviour {
 public:
  glm::vec3 velocity{0.0f};

 protected:
  void Update() override { GetTransform().Translate(velocity * engine::Time::DeltaTime(), engine::Space::World); }
};

struct TriggerCall {
  bool enter;
  std::string self;
  std::string other;
};

class TriggerRecorder : public engine::Behaviour {
 public:
  std::vector<TriggerCall>* log = nullptr;
  int enters = 0;
  int exits = 0;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    ++enters;
    if (log) log->push_back({true, GetGameObject().GetName(), other.GetGameObject().GetName()});
  }
  void OnTriggerExit(engine::Collider& other) override {
    ++exits;
    if (log) log->push_back({false, GetGameObject().GetName(), other.GetGameObject().GetName()});
  }
};

inline engine::GameObject* MakeSphere(const std::string& name, const glm::vec3& pos, float radius, bool trigger,
                                      engine::Transform* parent = nullptr, int layer = 0) {
  auto* go = engine::GameObject::Create(name, parent);
  go->SetLayer(layer);
  if (parent) {
    go->GetTransform().SetLocalPosition(pos);
  } else {
    go->GetTransform().SetPosition(pos);
  }
  auto* c = go->AddComponent<engine::SphereCollider>();
  c->SetRadius(radius);
  c->SetIsTrigger(trigger);
  return go;
}

inline engine::GameObject* MakeBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool trigger,
                                   engine::Transform* parent = nullptr, int layer = 0) {
  auto* go = engine::GameObject::Create(name, parent);
  go->SetLayer(layer);
  go->GetTransform().SetLocalPosition(pos);
  auto* c = go->AddComponent<engine::BoxCollider>();
  c->SetSize(size);
  c->SetIsTrigger(trigger);
  return go;
}

// 50 Hz frames, so each frame runs exactly one fixed step.
inline engine::EngineConfig TestConfig() {
  engine::EngineConfig c;
  c.seed = 7;
  return c;
}

}  // namespace physics_test
