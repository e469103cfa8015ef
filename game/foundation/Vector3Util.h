#pragma once
#include <glm/vec3.hpp>

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace game {

class Vector3Util {
 public:
  // A world point as a position on the canvas, centred: the camera's viewport point scaled by the
  // canvas rectangle, less half its size; z is 0.
  static glm::vec3 WorldToCanvasPosition(const engine::Camera& camera, const engine::Canvas& canvas,
                                         const glm::vec3& world);
};

}  // namespace game
