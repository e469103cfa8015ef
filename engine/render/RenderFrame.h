#pragma once
// Everything one frame draws, gathered from the scene by RenderSystem without touching a device.
// A backend turns it into draw calls; tests read it to see what would be drawn.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/render/Material.h"

namespace engine {

struct MeshData;

// RGBA8 pixels owned elsewhere (a texture asset, the glyph atlas); `id` names the image for the
// backend's texture cache and `version` changes whenever its pixels do.
struct TextureImage {
  uint64_t id = 0;
  uint32_t version = 0;
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;
  bool smooth = true;  // linear filtering; false for pixel art
  // The rectangle [dirtyLeft, dirtyRight) x [dirtyTop, dirtyBottom) (pixels, rows from the top) is
  // all that changed since version `dirtySince` (same size), so a device holding that version may
  // send just it; dirtySince 0: send it whole.
  uint32_t dirtySince = 0;
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
  bool operator==(const TextureImage& o) const { return id == o.id; }
};

struct CameraView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  Color clearColor{0.55f, 0.78f, 0.96f, 1};
  bool clearColorBuffer = true;
  bool clearDepthBuffer = true;
  bool sky = false;  // paint the gradient sky behind everything
  glm::vec4 viewport{0, 0, 1, 1};  // x, y, width, height as parts of the screen
  int32_t cullingMask = -1;        // bit per layer
};

struct Lighting {
  glm::vec3 direction{0.3f, -0.8f, 0.5f};  // where the light shines to, normalised
  glm::vec3 color{1.0f};                   // colour x intensity
  glm::vec3 ambient{0.45f, 0.5f, 0.58f};
  bool fog = false;
  glm::vec3 fogColor{0.55f, 0.78f, 0.96f};
  float fogStart = 20;
  float fogEnd = 60;
  glm::vec3 skyTop{0.36f, 0.62f, 0.95f};
  glm::vec3 skyHorizon{0.75f, 0.88f, 0.98f};
};

struct MeshDraw {
  const MeshData* mesh = nullptr;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  glm::vec4 rim{0.0f};  // colour, strength
  Shading shading = Shading::Flat;
  int sortingOrder = 0;
  float distance = 0;  // from the camera, for back-to-front sorting of see-through meshes
};

// What comes closer to the camera than `start` is gone, from `end` on it is whole: debris and
// sparks thrown at the lens never hide the hero, who stands well beyond `end`.
struct NearFade {
  static constexpr float start = 2.0f;
  static constexpr float end = 4.5f;
  static float Alpha(float distance) {
    float t = (distance - start) / (end - start);
    return t <= 0 ? 0.0f : t >= 1 ? 1.0f : t * t * (3 - 2 * t);
  }
};

enum class ParticleBlend { Alpha, Additive };

struct ParticleQuad {
  glm::vec3 position{0.0f};
  float size = 1;
  float rotation = 0;  // degrees, around the view axis
  glm::vec4 color{1.0f};
};

struct ParticleDraw {
  ParticleBlend blend = ParticleBlend::Alpha;
  TextureImage texture;  // id 0: the built-in soft dot
  int sortingOrder = 0;
  float distance = 0;
  std::vector<ParticleQuad> quads;
};

enum class UiMaterial { Default, Grey };

// One screen-space vertex of the UI pass: pixels, origin bottom-left.
struct UiVertex {
  glm::vec2 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

// A run of quads that share a texture and material: one draw call.
struct UiBatch {
  TextureImage texture;  // id 0: plain white
  UiMaterial material = UiMaterial::Default;
  bool clipped = false;
  glm::vec4 clip{0.0f};  // x, y, width, height in pixels when clipped
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;  // six per quad
};

// Consecutive draws of one list that the device draws with one instanced call: one mesh, one
// shading (colour and rim travel per instance). Instances draw in order, so a run of see-through
// meshes keeps their back-to-front order.
struct MeshRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

struct RenderFrame {
  int width = 0;   // the game's viewport, which every position of the frame counts in
  int height = 0;
  int originX = 0;  // where that viewport sits in the drawable (letterboxing), pixels
  int originY = 0;
  bool hasCamera = false;
  CameraView camera;
  Lighting lighting;
  std::vector<MeshDraw> opaque;       // grouped by mesh and shading, so the backend can instance
  std::vector<MeshDraw> transparent;  // back to front
  std::vector<MeshRun> opaqueRuns;       // cover `opaque` in order
  std::vector<MeshRun> transparentRuns;  // cover `transparent` in order
  std::vector<ParticleDraw> particles;  // by sorting order, then back to front
  std::vector<UiVertex> uiVertices;
  std::vector<UiBatch> uiBatches;
  int culledMeshes = 0;  // mesh renderers left out as wholly outside the view
  // Opaque runs go near to far and the sky after them, so pixels hidden behind nearer ones are
  // never shaded; off, the order of old (for comparing).
  bool fillOrder = true;

  void Clear();
};

}  // namespace engine
