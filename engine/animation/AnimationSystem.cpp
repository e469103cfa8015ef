#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationSystem::OnAnimate() {
  float scaled = Time::DeltaTime();
  float unscaled = Time::UnscaledDeltaTime();
  animators_.Walk([&](Animator& a) { a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled); });
  particles_.Walk([&](ParticleSystem& p) { p.Simulate(p.useUnscaledTime ? unscaled : scaled); });
}

}  // namespace engine
