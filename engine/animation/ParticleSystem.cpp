/*
 * Runs a particle emitter on the CPU, from start to stop action. PlaySelf resets the cycle clock
 * and reseeds the random generator. After that each Simulate call ages and moves the live
 * particles, lets AdvanceEmission turn the elapsed time into counts for Emit, and checks whether
 * the system has come to rest. The flags playing_, emitting_, paused_ and stopPending_ tie these
 * together: stopping only records that a stop action is owed, and a later Simulate pays it through
 * Finish once no particle is left.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetLimits.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

// A particle count from a float that may be huge, negative or not a number.
int CountOf(float v, int cap) {
  // The negated test also sends NaN to 0, since each comparison with NaN is false. The cap is
  // compared before the cast because converting an out-of-range float to int is undefined: 2.7
  // gives 2, 1e12 gives the cap.
  if (!(v > 0.0f)) return 0;
  return v >= static_cast<float>(cap) ? cap : static_cast<int>(v);
}

}  // namespace

ENGINE_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& v) {
  // Only settings are visited; run state such as cycleTime_ or the live particles is left out.
  Renderer::Fields(v);
  v("duration", duration);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v("startDelay", startDelay);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSpeedVariation", startSpeedVariation);
  v("startSize", startSize);
  v("startSizeVariation", startSizeVariation);
  v("startRotationRange", startRotationRange);
  v("rotationSpeed", rotationSpeed);
  v("startColor", startColor);
  v("gravityModifier", gravityModifier);
  v("simulationSpace", simulationSpace);
  v("useUnscaledTime", useUnscaledTime);
  v("maxParticles", maxParticles);
  v("stopAction", stopAction);
  v("endSizeFactor", endSizeFactor);
  v("colorOverLifetime", colorOverLifetime);
  v("endColor", endColor);
  v("emissionEnabled", emissionEnabled);
  v("rateOverTime", rateOverTime);
  v("bursts", bursts);
  v("shape", shape);
  v("shapeRadius", shapeRadius);
  v("shapeAngle", shapeAngle);
  v("shapeBox", shapeBox);
  v("blendMode", blendMode);
  v("texture", texture);
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  Engine::Current().System<AnimationSystem>().Add(this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  if (auto* s = Engine::Current().FindSystem<AnimationSystem>()) s->Remove(this);
  particles_.clear();
  // Clearing stopPending_ too drops an owed stop action, so it can't run after the object is
  // enabled again.
  playing_ = emitting_ = paused_ = stopPending_ = false;
}

namespace {
template <class Fn>
void ForSystems(ParticleSystem& self, bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(self);
    return;
  }
  for (ParticleSystem* p : self.GetComponentsInChildren<ParticleSystem>()) fn(*p);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) { p.PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSystems(*this, withChildren, [behavior](ParticleSystem& p) { p.StopSelf(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) {
    // An idle system must not be marked paused: the next PlaySelf would only lift the pause and
    // return without starting a cycle.
    if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
  });
}
void ParticleSystem::Clear(bool withChildren) {
  ForSystems(*this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::PlaySelf() {
  if (!IsActiveAndEnabled()) return;
  // Resuming keeps the clock, the emission carry and the random state, so the cycle goes on where
  // it froze.
  if (paused_) {
    paused_ = false;
    return;
  }
  // A one-shot system whose last particles are still dying counts as playing, so Play does nothing
  // then. After Stop it does restart: old particles live on, and the owed stop action is cancelled
  // below.
  if (playing_) return;
  ClampToLimits();
  playing_ = emitting_ = true;
  stopPending_ = false;
  delayLeft_ = std::max(0.0f, startDelay);
  cycleTime_ = 0;
  emitCarry_ = 0;
  rng_ = (static_cast<uint64_t>(Random::NextUInt()) << 1) | 1u;
}

void ParticleSystem::ClampToLimits() {
  // A file may ask for a billion particles a second; the caps keep one system's cost bounded.
  const AssetLimits& limits = AssetLimits::Current();
  auto warn = [this](const char* field, const std::string& was, const std::string& now) {
    Log::Warning("particles", "'", GetGameObject().GetName(), "': ", field, " ", was, " is clamped to ", now);
  };
  // The clamped values are written back to the fields, so the warning isn't repeated on the next
  // start unless a field is changed again.
  if (maxParticles < 0 || maxParticles > limits.maxParticles) {
    int now = std::clamp(maxParticles, 0, limits.maxParticles);
    warn("maxParticles", std::to_string(maxParticles), std::to_string(now));
    maxParticles = now;
  }
  // Written as a negated <= so that NaN is caught as well; it ends up as 0, while infinity becomes
  // the limit.
  if (!(rateOverTime <= limits.maxEmissionRate) || rateOverTime < 0) {
    float now = rateOverTime > 0 ? limits.maxEmissionRate : 0.0f;
    warn("rateOverTime", std::to_string(rateOverTime), std::to_string(now));
    rateOverTime = now;
  }
  for (auto& b : bursts)
    if (!(b.y <= static_cast<float>(limits.maxParticles)) || b.y < 0) {
      float now = static_cast<float>(CountOf(b.y, limits.maxParticles));
      warn("burst count", std::to_string(b.y), std::to_string(static_cast<int>(now)));
      b.y = now;
    }
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  // The action is only owed here. It runs in the next Simulate that finds no particles, even when
  // they are cleared at once; stopping a system already at rest owes nothing.
  if (playing_ || !particles_.empty()) stopPending_ = true;
  playing_ = emitting_ = paused_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

uint32_t ParticleSystem::NextRandom() {
  // PCG-XSH-RR: small, fast and the same everywhere.
  uint64_t old = rng_;
  rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // Rotates right by rot. The mask keeps the left shift below 32, which would be undefined: for
  // rot 0 both shifts are 0 and the value comes out unchanged.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

glm::mat4 ParticleSystem::SimulationToWorld() const {
  return simulationSpace == ParticleSimulationSpace::Local ? GetTransform().LocalToWorld() : glm::mat4(1.0f);
}

void ParticleSystem::Emit(int count, const glm::mat4& toSim, const glm::mat3& rotToSim) {
  int cap = std::clamp(maxParticles, 0, AssetLimits::Current().maxParticles);
  // Only the free room is filled: with a cap of 1000 and 990 alive, a request for 25 adds 10. The
  // inner max covers a maxParticles lowered below the live count.
  count = std::min(count, std::max(0, cap - static_cast<int>(particles_.size())));
  // A positive lifetime keeps age / lifetime in Simulate from dividing by zero.
  float life = std::max(startLifetime, 1e-4f);
  for (int i = 0; i < count; ++i) {
    glm::vec3 pos{0.0f}, dir{0, 0, 1};
    switch (shape) {
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        // Uniform direction, then a radius with the cube-root law for an even fill.
        float z = RandomSigned();
        float a = Random01() * 6.2831853f;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), shape == ParticleShape::Hemisphere ? std::abs(z) : z};
        // A draw of 0.125 gives half the radius, matching the eighth of the volume that lies
        // within it.
        pos = dir * (shapeRadius * std::cbrt(Random01()));
        break;
      }
      case ParticleShape::Cone: {
        float a = Random01() * 6.2831853f;
        // The square root fills the disc evenly by area: a draw of 0.25 lands at half the radius,
        // which encloses a quarter of it.
        float d = std::sqrt(Random01());
        glm::vec2 disc{std::cos(a) * d, std::sin(a) * d};
        pos = glm::vec3(disc * shapeRadius, 0.0f);
        // The same disc offset sets position and tilt, so the centre shoots straight along +Z and
        // the rim at the full angle. The clamp stays short of 90 degrees, where the tangent grows
        // without bound.
        float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
        dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
        break;
      }
      case ParticleShape::Box:
        pos = glm::vec3(RandomSigned(), RandomSigned(), RandomSigned()) * (shapeBox * 0.5f);
        break;
    }
    Particle p;
    p.position = glm::vec3(toSim * glm::vec4(pos, 1.0f));
    float speed = startSpeed * (1.0f + startSpeedVariation * RandomSigned());
    // Only the rotation is applied, so in World space the emitter's scale spreads the start
    // positions but leaves the speed alone.
    p.velocity = rotToSim * dir * speed;
    p.startSize = startSize * (1.0f + startSizeVariation * RandomSigned());
    p.size = p.startSize;
    p.rotation = startRotationRange * Random01();
    p.angularVelocity = rotationSpeed;
    p.color = startColor.ToVec4();
    p.age = 0;
    p.lifetime = life;
    particles_.push_back(p);
  }
}

void ParticleSystem::AdvanceEmission(float dt) {
  // The delay uses up time first and the rest goes to emission: 0.3 s of delay and a 0.5 s step
  // leave 0.2 s to emit.
  if (delayLeft_ > 0) {
    float used = std::min(delayLeft_, dt);
    delayLeft_ -= used;
    dt -= used;
    if (delayLeft_ > 0) return;
  }
  // The minimum length guarantees progress; a looping cycle of zero length would never use up dt
  // below.
  const float cycle = std::max(duration, 0.01f);
  glm::mat4 toSim(1.0f);
  glm::mat3 rotToSim(1.0f);
  if (simulationSpace == ParticleSimulationSpace::World) {
    toSim = GetTransform().LocalToWorld();
    rotToSim = glm::mat3_cast(GetTransform().Rotation());
  }
  while (dt > 0 && emitting_) {
    float left = cycle - cycleTime_;
    float step = std::min(dt, left);
    // A step that reaches the end is set to exactly `cycle`, so rounding can't leave the clock
    // just short of it. With a 5 s cycle at 4.9, a 0.3 s step splits into 0.1 and 0.2.
    float end = dt >= left ? cycle : cycleTime_ + step;
    // Counts stay within the particle cap however large the rates (no float-to-int overflow).
    const int cap = AssetLimits::Current().maxParticles;
    int count = 0;
    if (emissionEnabled) {
      float rate = std::min(rateOverTime, AssetLimits::Current().maxEmissionRate);
      // Fractions carry over between steps: at 10 per second and 0.016 s steps, 0.16 accrues each
      // time and the seventh step emits one, keeping 0.12.
      emitCarry_ += rate > 0 ? rate * step : 0.0f;
      int n = CountOf(emitCarry_, cap);
      // At the cap the remainder is dropped, so no backlog builds up.
      emitCarry_ = n == cap ? 0.0f : emitCarry_ - static_cast<float>(n);
      count += n;
      // The window includes its start but not its end, so a burst on the border of two steps fires
      // once, and one placed at the cycle's full length doesn't fire.
      for (const glm::vec2& b : bursts)
        if (b.x >= cycleTime_ && b.x < end) count = std::min(cap, count + CountOf(b.y, cap));
    }
    if (count > 0) Emit(count, toSim, rotToSim);
    cycleTime_ = end;
    dt -= step;
    if (cycleTime_ >= cycle) {
      if (loop) {
        cycleTime_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_) return;
  // Moving comes before emitting, so new particles keep age 0 and their start position until the
  // next step.
  if (!particles_.empty() && dt > 0) {
    glm::vec3 gravity{0.0f, -9.81f * gravityModifier, 0.0f};
    // Local particles are turned by the emitter's rotation when drawn; the inverse makes gravity
    // still point down in the world.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    const glm::vec3 dv = gravity * dt;
    const float sizeSlope = endSizeFactor - 1.0f;
    const glm::vec4 c0 = startColor.ToVec4(), c1 = endColor.ToVec4();
    size_t n = particles_.size();
    for (size_t i = 0; i < n;) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        // The last live particle fills the gap and `i` stays put, so the moved one is still
        // updated this step. Particle order is therefore not stable.
        p = particles_[--n];
        continue;
      }
      p.velocity += dv;
      p.position += p.velocity * dt;
      p.rotation += p.angularVelocity * dt;
      float t = p.age / p.lifetime;
      p.size = p.startSize * (1.0f + sizeSlope * t);
      if (colorOverLifetime) p.color = c0 + (c1 - c0) * t;
      ++i;
    }
    particles_.resize(n);
  }
  if (emitting_) AdvanceEmission(dt);
  // This is the natural end of a one-shot system; Stop has already cleared playing_ and set
  // stopPending_ itself.
  if (playing_ && !emitting_ && particles_.empty()) {
    playing_ = false;
    stopPending_ = true;
  }
  // Finish comes last because its action may disable or destroy this object.
  if (stopPending_ && !playing_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
  // Cleared before the action, so a receiver that calls Play or Stop from the callback doesn't
  // have its new state overwritten.
  stopPending_ = false;
  switch (stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Callback: {
      // Refs: a receiver may destroy or add components of this object.
      std::vector<Ref<Behaviour>> receivers;
      for (const auto& c : GetGameObject().Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) receivers.emplace_back(b);
      // Get() is tested again for each receiver, since an earlier one may have destroyed it.
      for (auto& r : receivers)
        if (Behaviour* b = r.Get()) b->SendParticleSystemStopped();
      break;
    }
    case ParticleStopAction::Disable:
      GetGameObject().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      Object::Destroy(&GetGameObject());
      break;
  }
}

}  // namespace engine
