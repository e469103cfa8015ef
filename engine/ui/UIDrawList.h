#pragma once
// What the UI asks a renderer to draw: per sorting group of canvases, in draw order, quads
// (four vertices each, drawn as 0-1-2 and 2-3-0) in world space, which is screen pixels for the
// screen modes. Runs of quads that share texture, material and clip form one command, so a
// renderer can batch them.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Texture;

enum class UIMaterial { Default, Grey };

// Built-in material names, as resources are named.
const char* UIMaterialName(UIMaterial m);
// The material of that name; Default for an unknown one.
UIMaterial UIMaterialByName(std::string_view name);

struct UIVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct UIDrawCommand {
  const Texture* texture = nullptr;   // a sprite's or raw image's texture; none draws white
  const void* fontAtlas = nullptr;    // set for text: the font's atlas page, owned by the font
  UIMaterial material = UIMaterial::Default;
  bool clipped = false;
  UIRect clipRect;                    // world (pixel) space, when clipped
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  // Whether a quad drawn with `other`'s state joins this command.
  bool SameState(const UIDrawCommand& other) const {
    return texture == other.texture && fontAtlas == other.fontAtlas && material == other.material &&
           clipped == other.clipped && (!clipped || clipRect == other.clipRect);
  }
};

struct UIDrawList {
  const Canvas* canvas = nullptr;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  std::string sortingLayerName;
  std::vector<UIVertex> vertices;
  std::vector<UIDrawCommand> commands;
  // Changes whenever the list is built again with something different; the same number means
  // the same contents, so a reader may keep what it made from them.
  uint64_t version = 0;
  // The widgets it was built from, in order (told apart by id, never read through).
  std::vector<ObjectId> widgets;
  size_t QuadCount() const { return vertices.size() / 4; }
  // Appends `part`'s quads, joining its first command to the last one here when they share state.
  void Append(const UIDrawList& part);
};

// Collects a widget's quads: positions are in the widget's local rectangle space and are moved
// to world space here; colours get the group alpha.
class UIMeshBuilder {
 public:
  explicit UIMeshBuilder(UIDrawList& list) : list_(list) {}

  void Begin(const glm::mat4& localToWorld, float alpha, UIMaterial material, bool clipped, const UIRect& clip);
  void SetTexture(const Texture* texture, const void* fontAtlas = nullptr);
  // Corners in order lower-left, upper-left, upper-right, lower-right (any convex quad).
  void AddQuad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const glm::vec4& color);
  void AddRect(const UIRect& r, const glm::vec4& uvRect, const glm::vec4& color);

 private:
  UIDrawList& list_;
  glm::mat4 matrix_{1.0f};
  float alpha_ = 1;
  UIMaterial material_ = UIMaterial::Default;
  bool clipped_ = false;
  UIRect clip_;
  const Texture* texture_ = nullptr;
  const void* atlas_ = nullptr;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::UIMaterial, "Default", "Grey");
