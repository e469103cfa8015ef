#pragma once
// A rectangle of a texture with a nine-slice border and a size in world units.
// A .sprite file is JSON: { "texture": "UI/atlas.png", "rect": [x, y, w, h], "border":
// [left, bottom, right, top], "pivot": [0.5, 0.5], "pixelsPerUnit": 100 }; rect and border are in
// pixels with the origin at the bottom-left of the image. A .png address loads as a sprite too.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/Texture.h"
#include "engine/core/Asset.h"

namespace engine {

class Sprite : public Asset {
 public:
  std::shared_ptr<Texture> texture;
  std::string textureAddress;  // empty for the whole-image sprite of a .png address
  glm::vec4 rect{0};    // x, y, width, height in pixels
  glm::vec4 border{0};  // left, bottom, right, top in pixels
  glm::vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  // The native size of the sprite in pixels (an image set to it shows the sprite unscaled).
  glm::vec2 Size() const { return {rect.z, rect.w}; }
  // Texture coordinates of the rectangle: u0, v0, u1, v1 (v up).
  glm::vec4 UvRect() const;
};

}  // namespace engine
