#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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
    // The planes straight from the camera's place and axes, as its projection bounds them (its
    // near and far clamps, its field of view): no matrix to invert.
    const Transform& t = camera->GetTransform();
    const glm::vec3 eye = t.Position();
    const glm::quat turn = t.Rotation();
    const glm::vec3 forward = turn * glm::vec3(0, 0, 1), right = turn * glm::vec3(1, 0, 0), up = turn * glm::vec3(0, 1, 0);
    const float nearPlane = std::max(camera->nearClipPlane, 1e-4f);
    const float farPlane = std::max(camera->farClipPlane, nearPlane + 1e-3f);
    const float along = glm::dot(forward, eye);
    Set(0, forward, -along - nearPlane);
    Set(1, -forward, along + farPlane);
    if (camera->orthographic) {
      const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * aspect;
      Set(2, right, halfWidth - glm::dot(right, eye));
      Set(3, -right, halfWidth + glm::dot(right, eye));
      Set(4, up, halfHeight - glm::dot(up, eye));
      Set(5, -up, halfHeight + glm::dot(up, eye));
    } else {
      const float tanHalfHeight = std::tan(glm::radians(std::clamp(camera->fieldOfView, 0.01f, 179.0f)) * 0.5f);
      const float tanHalfWidth = tanHalfHeight * aspect;
      const glm::vec3 sides[4] = {glm::normalize(right + tanHalfWidth * forward), glm::normalize(-right + tanHalfWidth * forward),
                                  glm::normalize(up + tanHalfHeight * forward), glm::normalize(-up + tanHalfHeight * forward)};
      for (int i = 0; i < 4; ++i) Set(2 + i, sides[i], -glm::dot(sides[i], eye));
    }
    known_ = true;
  }
  bool Known() const { return known_; }
  bool Sees(Animator& a) const { return a.InSight(planes_); }

 private:
  void Set(int i, const glm::vec3& normal, float offset) {
    planes_.x[i] = normal.x, planes_.y[i] = normal.y, planes_.z[i] = normal.z, planes_.w[i] = offset;
  }

  SightPlanes planes_{};
  bool known_ = false;
};

bool CullingFromEnvironment() {
  const char* off = std::getenv("RUNNER_NO_ANIM_CULLING");
  return !(off && *off && *off != '0');
}

}  // namespace

AnimationSystem::AnimationSystem() : culling_(CullingFromEnvironment()) {}

// Sight is told once a frame, once the camera is placed: an animator seen then is posed with the
// others the next frame, before LateUpdate reads it; one not seen is left unposed until the
// camera's look finds it, and then posed before the frame is drawn.
void AnimationSystem::OnAnimate() {
  float scaled = Time::DeltaTime();
  float unscaled = Time::UnscaledDeltaTime();
  // One pass: animators in step share their clips' samples.
  const uint64_t pass = AnimationClip::NewPass();
  if (culling_) {
    animators_.Walk([&](Animator& a) {
      a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
      if (a.Seen()) a.Evaluate(pass);
      else a.MarkPoseStale();
    });
  } else {
    animators_.Walk([&](Animator& a) {
      a.Step(a.updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
      a.Evaluate(pass);
    });
  }
  particles_.Walk([&](ParticleSystem& p) { p.Simulate(p.useUnscaledTime ? unscaled : scaled); });
}

void AnimationSystem::OnCamera() {
  culled_ = 0;
  if (!culling_) return;
  const ViewVolume view;
  const uint64_t pass = AnimationClip::NewPass();
  animators_.Walk([&](Animator& a) {
    const bool seen = !view.Known() || view.Sees(a);
    a.SetSeen(seen);
    if (!seen) {
      if (a.PoseStale()) ++culled_;
    } else if (a.PoseStale()) {
      a.Evaluate(pass);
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
