#pragma once
// The GL 3.3 core backend: instanced meshes, camera-facing particles and one batched UI pass.
// Needs a current context for its whole life (the windowed host makes one).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/RenderBackend.h"

namespace engine::gl {

class GlRenderer : public RenderBackend {
 public:
  // `gles`: the context is OpenGL ES 3.0 (phones); the shaders then build as GLSL ES 3.00.
  explicit GlRenderer(bool gles = false);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shaders did not build (logged); the renderer then draws only the clear colour.
  bool Ready() const { return ready_; }

  void Draw(const RenderFrame& frame, RenderStats& stats) override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

  // The size of the drawable in pixels; the host sets it before each frame.
  void SetDrawableSize(int width, int height) {
    drawableWidth_ = width;
    drawableHeight_ = height;
  }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
  };

  GpuMesh& MeshFor(const MeshData& mesh);
  GLuint TextureFor(const TextureImage& image);
  void BindInstances(GLsizeiptr firstInstance);
  void DrawMeshes(const RenderFrame& frame, RenderStats& stats);
  void DrawParticles(const RenderFrame& frame, RenderStats& stats);
  void DrawUi(const RenderFrame& frame, RenderStats& stats);
  void Collect();

  bool ready_ = false;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int64_t frameNumber_ = 0;
  void DrawSky(const RenderFrame& frame);

  GLuint meshProgram_ = 0, spriteProgram_ = 0, uiProgram_ = 0, skyProgram_ = 0;
  GLuint emptyVao_ = 0;
  GLuint instanceBuffer_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  GLsizeiptr spriteCapacity_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLsizeiptr uiCapacity_ = 0;
  GLuint whiteTexture_ = 0, dotTexture_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::vector<float> instanceData_;
  std::vector<float> spriteData_;
};

}  // namespace engine::gl
