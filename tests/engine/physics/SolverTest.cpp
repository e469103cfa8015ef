#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/physics/Physics.h"

using namespace physics_test;
using engine::GameObject;
using engine::Rigidbody;

// Bullet's world is made with the first dynamic body: a road of triggers and kinematic pieces
// runs without it.
TEST(Solver, IsMadeWithTheFirstDynamicBody) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  GameObject* chunk = GameObject::Create("chunk");
  chunk->AddComponent<Mover>()->velocity = {-10, 0, 0};
  MakeBox("obstacle", {0, 1, 0}, {2, 2, 2}, true, &chunk->GetTransform());
  GameObject* piece = MakeBox("piece", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, false, &chunk->GetTransform());
  auto* rb = piece->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  MakeSphere("hero", {-5, 1, 0}, 0.5f, true);
  host.RunFrames(30);
  EXPECT_FALSE(engine::Physics::World().HasSolver());

  rb->SetIsKinematic(false);
  host.RunFrames(2);
  EXPECT_TRUE(engine::Physics::World().HasSolver());
  EXPECT_LT(piece->GetTransform().Position().y, 0.5f) << "thrown, it falls";
}

// Bullet puts a body that rests for two seconds to sleep; code that sets its velocity wakes it.
TEST(Solver, ABodyAsleepOnTheFloorMovesWhenCodeSetsItsVelocity) {
  engine::HeadlessHost host(TestConfig(), 0.02f);
  MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20}, false);
  GameObject* crate = MakeBox("crate", {0, 0.5f, 0}, {1, 1, 1}, false);
  auto* rb = crate->AddComponent<Rigidbody>();
  host.RunFrames(200);
  ASSERT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  rb->SetVelocity({5, 0, 0});
  host.RunFrames(10);
  EXPECT_GT(crate->GetTransform().Position().x, 0.3f);
}
