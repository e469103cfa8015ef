#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"
#include <glm/glm.hpp>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void AnimationSystem::OnAnimate() {
  float scaled = Time::DeltaTime();
  float unscaled = Time::UnscaledDeltaTime();
  animators_.Walk([&](Animator& a) { a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled); });
  particles_.Walk([&](ParticleSystem& p) { p.Simulate(p.useUnscaledTime ? unscaled : scaled); });
}

void AnimationSystem::Add(ParticleSystem* p) {
  particles_.Add(p);
  if (drawsParticles_) return;
  // The render system is last in order: it goes first at shutdown and never calls a gone system.
  Engine::Current().System<RenderSystem>().AddGatherer(0, [this](RenderFrame& frame) { GatherParticles(frame); });
  drawsParticles_ = true;
}

void AnimationSystem::GatherParticles(RenderFrame& frame) {
  RenderSystem& render = Engine::Current().System<RenderSystem>();
  const glm::vec3 eye = frame.camera.position;
  for (ParticleSystem* ps : particles_.Items()) {
    if (!ps || !ps->IsActiveAndEnabled() || ps->ParticleCount() == 0) continue;
    int layer = ps->GetGameObject().GetLayer();
    if (layer >= 0 && layer < 32 && !((frame.camera.cullingMask >> layer) & 1)) continue;
    ParticleDraw d;
    d.blend = ps->blendMode == ParticleBlendMode::Additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
    d.sortingOrder = ps->SortingOrder();
    d.distance = glm::length(ps->GetTransform().Position() - eye);
    d.texture = render.ParticleTexture(ps->texture);
    const glm::mat4 toWorld = ps->SimulationToWorld();
    d.quads.reserve(static_cast<size_t>(ps->ParticleCount()));
    for (const Particle& p : ps->Particles())
      d.quads.push_back({glm::vec3(toWorld * glm::vec4(p.position, 1.0f)), p.size, p.rotation, p.color});
    frame.particles.push_back(std::move(d));
  }
}

}  // namespace engine
