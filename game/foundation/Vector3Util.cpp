/*
 * Maps a world point to canvas coordinates measured from the centre.
 */
#include "game/foundation/Vector3Util.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

glm::vec3 Vector3Util::WorldToCanvasPosition(const engine::Camera& camera, const engine::Canvas& canvas,
                                             const glm::vec3& world) {
  glm::vec3 viewport = camera.WorldToViewportPoint(world);
  glm::vec2 size = canvas.Rect().Size();
  // With a width of 1000, viewport x 0.5 gives 0 and 1 gives 500, the right edge.
  return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f, 0.0f};
}

}  // namespace game
