#pragma once
// The real camera: lens, clear settings and the matrices the renderer and the UI use.
// The world is left-handed (+Z forward); ViewMatrix() flips Z so the result feeds a GL
// (right-handed, looking down -Z) pipeline together with ProjectionMatrix().
// Screen points are pixels with the origin bottom-left; z of a screen point is the distance
// in front of the camera along its forward axis.
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
  ENGINE_COMPONENT(Camera)
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  void Fields(FieldVisitor& v) override;

  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  int32_t cullingMask = -1;  // bit per layer; -1 draws every layer
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float fieldOfView = 60.0f;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;             // cameras draw in ascending depth
  glm::vec4 rect{0, 0, 1, 1};     // viewport on the screen: x, y, width, height in 0..1

  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

  // Pixel size of this camera's viewport on the current screen.
  glm::vec2 PixelSize() const;
  float Aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  glm::mat4 ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // A ray from the near plane through a screen pixel: origin and unit direction.
  void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;

  // The first live camera tagged "MainCamera"; without one, the first live camera.
  static Camera* Main();
  // Live cameras (active and enabled) in drawing order: ascending depth, then enable order.
  static std::vector<Camera*> AllCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
