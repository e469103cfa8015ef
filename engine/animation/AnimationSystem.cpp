#include "engine/animation/AnimationSystem.h"

#include <cstdlib>

#include <glm/glm.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// The main camera's view volume as six planes facing inwards, each of unit normal so a sphere's
// distance reads off directly. Empty (sees everything) without a camera.
class ViewVolume {
 public:
  ViewVolume() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const ApplicationState& app = Engine::Current().App();
    // The game's own shape when it has one: every window shows at most that much of the world.
    float shape = app.maxAspect > 0 ? app.maxAspect
                  : app.screenHeight > 0 ? static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight)
                                         : 1.0f;
    float aspect = camera->rect.w > 0 ? shape * camera->rect.z / camera->rect.w : shape;
    const glm::mat4 m = glm::transpose(camera->ProjectionMatrix(aspect) * camera->ViewMatrix());
    const glm::vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) {
      float length = glm::length(glm::vec3(rows[i]));
      glm::vec4 p = length > 0 ? rows[i] / length : glm::vec4(0, 0, 0, 1);
      x_[i] = p.x, y_[i] = p.y, z_[i] = p.z, w_[i] = p.w;
    }
    known_ = true;
  }
  bool Known() const { return known_; }
  bool Sees(Animator& a) const {
    glm::vec3 c;
    float r;
    if (!a.CullingSphere(c, r)) return true;
    // All six at once (the compiler lays them side by side), then one look at the signs.
    bool outside = false;
    for (int i = 0; i < 6; ++i) outside |= x_[i] * c.x + y_[i] * c.y + z_[i] * c.z + w_[i] < -r;
    return !outside;
  }

 private:
  float x_[6], y_[6], z_[6], w_[6];  // the planes' normals and offsets, each in a row of its own
  bool known_ = false;
};

bool CullingFromEnvironment() {
  const char* off = std::getenv("RUNNER_NO_ANIM_CULLING");
  return !(off && *off && *off != '0');
}

}  // namespace

AnimationSystem::AnimationSystem() : culling_(CullingFromEnvironment()) {}

void AnimationSystem::OnAnimate() {
  float scaled = Time::DeltaTime();
  float unscaled = Time::UnscaledDeltaTime();
  culled_ = 0;
  if (culling_) {
    const ViewVolume view;
    animators_.Walk([&](Animator& a) {
      a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
      if (!view.Known() || view.Sees(a)) {
        a.Evaluate();
      } else {
        a.MarkPoseStale();
        ++culled_;
      }
    });
  } else {
    animators_.Walk([&](Animator& a) { a.Advance(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled); });
  }
  particles_.Walk([&](ParticleSystem& p) { p.Simulate(p.useUnscaledTime ? unscaled : scaled); });
}

void AnimationSystem::OnCamera() {
  if (culled_ == 0) return;
  const ViewVolume view;
  animators_.Walk([&](Animator& a) {
    if (a.PoseStale() && view.Sees(a)) {
      a.Evaluate();
      --culled_;
    }
  });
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
