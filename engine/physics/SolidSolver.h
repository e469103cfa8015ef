#pragma once
// The solid half of the physics as the world drives it: rigid bodies and solid shapes stepped by
// Bullet (engine/physics/solver/). The solver is a module of its own, loaded the first time some
// body turns dynamic: a program whose scenes hold nothing dynamic - a start screen, a road
// before its first hit - never maps or links the solver library, and starts that much sooner.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// What the module hands out. The sizes catch a module built from other engine sources.
using SolidSolverFactory = SolidSolver* (*)(PhysicsWorld& world, size_t worldSize, size_t groupSize);
inline constexpr const char* kSolidSolverFactoryName = "engine_make_solid_solver";

// Opens the module at `path` and finds its factory; null, with the reason in `error`, when it
// cannot.
SolidSolverFactory OpenSolidSolverModule(const std::string& path, std::string& error);

// The solver for `world`. The module is looked for once, where the build put it and then beside
// the executable; when it is found nowhere, that is logged once and null is returned: dynamic
// bodies then stay where they are and triggers work as before.
std::unique_ptr<SolidSolver> MakeSolidSolver(PhysicsWorld& world);

// Starts loading the module on a thread of its own, for a program that has time to spare
// before anything turns dynamic (a start screen waiting for the player). Main thread only.
void StartLoadingSolidSolver();

// Has the module loaded now (waiting for a load started in the background), if it is not yet.
// False when it cannot be loaded. Main thread only.
bool PreloadSolidSolver();

// Microseconds the module took to load, or -1 while it is not loaded.
int64_t SolidSolverLoadMicros();

}  // namespace engine
