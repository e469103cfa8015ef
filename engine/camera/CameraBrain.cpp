#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CameraBrain);

void CameraBrain::Fields(FieldVisitor& v) {
  v("blendStyle", blendStyle);
  v("blendTime", blendTime);
  v("ignoreTimeScale", ignoreTimeScale);
}

void CameraBrain::OnEnable() {
  hasOutput_ = false;
  active_.Reset();
  blendDuration_ = 0;
  Engine::Current().System<CameraSystem>().AddBrain(this);
}

void CameraBrain::OnDisable() {
  if (auto* s = Engine::Current().FindSystem<CameraSystem>()) s->RemoveBrain(this);
}

void CameraBrain::Apply(VirtualCamera* chosen, float dt) {
  if (!chosen) {
    // Nothing live: the camera stays where it was, and the next camera cuts in.
    active_.Reset();
    blendDuration_ = 0;
    return;
  }
  if (active_.Get() != chosen) {
    bool blend = hasOutput_ && blendStyle != CameraBlendStyle::Cut && blendTime > 0 && active_.Get() != nullptr;
    // Blending starts from what the camera showed, so a switch mid-blend does not jump.
    blendFrom_ = output_;
    blendElapsed_ = 0;
    blendDuration_ = blend ? blendTime : 0;
    active_ = chosen;
  } else if (IsBlending()) {
    blendElapsed_ += dt;
  }
  CameraState target = chosen->State();
  Write(IsBlending() ? Blend(target) : target);
}

CameraState CameraBrain::Blend(const CameraState& to) const {
  float t = std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
  if (blendStyle == CameraBlendStyle::EaseInOut) t = t * t * (3.0f - 2.0f * t);
  CameraState s;
  s.position = glm::mix(blendFrom_.position, to.position, t);
  s.rotation = glm::slerp(blendFrom_.rotation, to.rotation, t);
  s.fieldOfView = glm::mix(blendFrom_.fieldOfView, to.fieldOfView, t);
  s.orthographicSize = glm::mix(blendFrom_.orthographicSize, to.orthographicSize, t);
  s.nearClipPlane = glm::mix(blendFrom_.nearClipPlane, to.nearClipPlane, t);
  s.farClipPlane = glm::mix(blendFrom_.farClipPlane, to.farClipPlane, t);
  return s;
}

void CameraBrain::Write(const CameraState& s) {
  output_ = s;
  hasOutput_ = true;
  Transform& t = GetTransform();
  t.SetPosition(s.position);
  t.SetRotation(s.rotation);
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = s.fieldOfView;
    cam->orthographicSize = s.orthographicSize;
    cam->nearClipPlane = s.nearClipPlane;
    cam->farClipPlane = s.farClipPlane;
  }
}

}  // namespace engine
