#include "engine/camera/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

void Camera::Fields(FieldVisitor& v) {
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("cullingMask", cullingMask);
  v("orthographic", orthographic);
  v("orthographicSize", orthographicSize);
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("depth", depth);
  v("rect", rect);
}

void Camera::OnEnable() { Engine::Current().System<CameraSystem>().AddCamera(this); }

void Camera::OnDisable() {
  if (auto* s = Engine::Current().FindSystem<CameraSystem>()) s->RemoveCamera(this);
}

glm::vec2 Camera::PixelSize() const {
  return {std::max(1.0f, rect.z * static_cast<float>(Screen::Width())),
          std::max(1.0f, rect.w * static_cast<float>(Screen::Height()))};
}

float Camera::Aspect() const {
  glm::vec2 size = PixelSize();
  return size.x / size.y;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Scale is ignored: a scaled parent must not squash the view.
  glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize;
    float w = h * aspect;
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = ProjectionMatrix() * eye;
  float distance = -eye.z;
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, distance};
  glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  // Eye space at the requested distance: for perspective the point lies on the ray through
  // the viewport point, `z` units along the forward axis.
  glm::vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
  glm::vec3 eye;
  float aspect = Aspect();
  if (orthographic) {
    eye = {ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, -viewport.z};
  } else {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    eye = {ndc.x * tanHalf * aspect * viewport.z, ndc.y * tanHalf * viewport.z, -viewport.z};
  }
  return glm::vec3(glm::inverse(ViewMatrix()) * glm::vec4(eye, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  glm::vec2 size = PixelSize();
  glm::vec2 origin{rect.x * Screen::Width(), rect.y * Screen::Height()};
  return {(screen.x - origin.x) / size.x, (screen.y - origin.y) / size.y, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  glm::vec2 size = PixelSize();
  glm::vec2 origin{rect.x * Screen::Width(), rect.y * Screen::Height()};
  return {origin.x + viewport.x * size.x, origin.y + viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const {
  origin = ScreenToWorldPoint({screen, nearClipPlane});
  glm::vec3 farPoint = ScreenToWorldPoint({screen, farClipPlane});
  direction = glm::normalize(farPoint - origin);
}

Camera* Camera::Main() {
  auto* s = Engine::Current().FindSystem<CameraSystem>();
  if (!s) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : s->Cameras()) {
    if (c->GetGameObject().GetTag() == kMainCameraTag) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  if (auto* s = Engine::Current().FindSystem<CameraSystem>()) out = s->Cameras();
  // The system keeps enable order, so a stable sort leaves ties in that order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
