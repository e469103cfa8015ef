#pragma once
// A CPU particle emitter. Each cycle of `duration` seconds (after `startDelay`) emits
// `rateOverTime` particles per second plus its bursts; a looping system starts the next cycle,
// a one-shot one stops emitting and finishes when its last particle dies.
//
// States: stopped -> Play -> playing (emitting) -> [duration over | Stop] -> particles die out
// -> stopped. IsPlaying() is false from Stop() on; a system that ends by itself is playing
// until its last particle dies. When a system comes to rest after playing, its stop action
// runs: Callback sends OnParticleSystemStopped to the behaviours of the same object.
// Disabling the object clears the particles silently; enabling it plays again when
// `playOnAwake` is set.
//
// Random draws come from a generator of the system's own, seeded from the engine's generator
// on Play, so runs with the same engine seed repeat exactly.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
enum class ParticleBlendMode { Alpha, Additive };
enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
  glm::vec3 position;  // in simulation space (see SimulationToWorld)
  float size;
  glm::vec3 velocity;
  float rotation;      // degrees, about the view axis
  glm::vec4 color;
  float age;
  float lifetime;
  float startSize;
  float angularVelocity;
};

// A Renderer too, so its sorting order is set like any other renderer's.
class ParticleSystem : public Renderer {
  ENGINE_COMPONENT(ParticleSystem)
 public:
  void Fields(FieldVisitor& v) override;

  // Main
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSpeedVariation = 0.0f;  // fraction: speed is drawn in startSpeed x [1 - v, 1 + v]
  float startSize = 1.0f;
  float startSizeVariation = 0.0f;
  float startRotationRange = 0.0f;   // degrees: start rotation drawn in [0, range]
  float rotationSpeed = 0.0f;        // degrees per second
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0.0f;      // times 9.81 downwards
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  bool useUnscaledTime = false;
  int32_t maxParticles = 1000;
  ParticleStopAction stopAction = ParticleStopAction::None;
  // Over lifetime
  float endSizeFactor = 1.0f;        // size at death as a factor of the start size
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};        // colour at death when colorOverLifetime
  // Emission
  bool emissionEnabled = true;
  float rateOverTime = 10.0f;
  std::vector<glm::vec2> bursts;     // (time in the cycle, count)
  // Shape: along the emitter's +Z for cone and box, outwards for sphere and hemisphere (+Z half)
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 1.0f;
  float shapeAngle = 25.0f;          // cone half-angle, degrees
  glm::vec3 shapeBox{1, 1, 1};
  // Renderer
  ParticleBlendMode blendMode = ParticleBlendMode::Alpha;
  std::string texture;               // texture address; empty draws a soft round dot

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  bool IsPaused() const { return paused_; }
  bool IsStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  // Seconds into the current cycle (excluding the start delay).
  float CycleTime() const { return cycleTime_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }

  // For the renderer: live particles, and the matrix that takes them to world space.
  std::span<const Particle> Particles() const { return particles_; }
  glm::mat4 SimulationToWorld() const;

  // One step of `dt` seconds (the animation system calls it with the system's own clock).
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaySelf();
  // Brings maxParticles, rateOverTime and burst counts within AssetLimits, with a warning.
  void ClampToLimits();
  void StopSelf(ParticleStopBehavior behavior);
  void Emit(int count, const glm::mat4& toSim, const glm::mat3& rotToSim);
  void AdvanceEmission(float dt);
  void Finish();
  uint32_t NextRandom();
  float Random01() { return static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f); }
  float RandomSigned() { return Random01() * 2.0f - 1.0f; }

  std::vector<Particle> particles_;
  uint64_t rng_ = 0x853c49e6748fea9bULL;
  float delayLeft_ = 0;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  bool stopPending_ = false;  // came to rest from playing: the stop action is owed
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace, "Local", "World");
ENGINE_ENUM_NAMES(engine::ParticleShape, "Sphere", "Hemisphere", "Cone", "Box");
ENGINE_ENUM_NAMES(engine::ParticleBlendMode, "Alpha", "Additive");
ENGINE_ENUM_NAMES(engine::ParticleStopAction, "None", "Disable", "Destroy", "Callback");
