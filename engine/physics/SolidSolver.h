#pragma once
// The solid half of the physics as the world drives it: rigid bodies and solid shapes stepped by
// Bullet (engine/physics/solver/, the one part of the engine that sees Bullet's headers). The
// world makes its solver the first time some body turns dynamic: a scene whose objects hold
// nothing dynamic (a start screen, a road before its first hit) never makes Bullet's world.
#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;

class SolidSolver {
 public:
  virtual ~SolidSolver() = default;
  // Pushes group poses and body velocities, steps once by dt, writes dynamic bodies back.
  virtual void Step(float dt) = 0;
  // Drops what the solver holds of a group that is going away.
  virtual void Release(int32_t group) = 0;
};

// The solver for `world`.
std::unique_ptr<SolidSolver> MakeSolidSolver(PhysicsWorld& world);

}  // namespace engine
