#include "engine/physics/PhysicsWorld.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SolidSolver.h"

namespace engine {

// Bullet's world (its pools alone are a few hundred kilobytes written through) is made at the
// first step with a dynamic body: a level of triggers and kinematic pieces loads without it.
PhysicsWorld::PhysicsWorld() {
  std::string path = Engine::Current().Config().assetsDir + "/ProjectSettings.json";
  if (std::filesystem::exists(path)) matrix_.LoadProjectSettings(path);
}

PhysicsWorld::~PhysicsWorld() {
  groups_.SetSolver(nullptr);
  solver_.reset();
}

void PhysicsWorld::Unregister(Collider& c) {
  if (uint32_t uid = groups_.UidOf(c)) delivery_.DropOverlapsOf(uid);
  groups_.Unregister(c);
}

void PhysicsWorld::OnStartsRun() {
  if (groups_.ReadyNew()) sweep_.UpdateOrder();
}

void PhysicsWorld::OnFixedStep(float dt) {
  ++step_;
  groups_.Sync();
  if (groups_.DynamicBodies() > 0) {
    if (groups_.newDynamic) sweep_.FindNearNewBodies(dt, step_);
    if (!solver_) {
      solver_ = MakeSolidSolver(*this);
      groups_.SetSolver(solver_.get());
    }
    solver_->Step(dt);
  }
  groups_.BoxBodies();

  pairs_.clear();
  sweep_.FindPairs(step_, pairs_);
  if (groups_.sameGroupPairs) sweep_.KeepSameGroupPairs(delivery_.Overlaps(), pairs_);
  delivery_.Deliver(pairs_, groups_);
}

}  // namespace engine
