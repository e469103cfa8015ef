#pragma once
// The GL 3.3 core backend: instanced meshes, camera-facing particles and one batched UI pass.
// Needs a current context for its whole life (the windowed host makes one).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/MeshData.h"
#include "engine/render/RenderBackend.h"

namespace engine::gl {

class GlRenderer : public RenderBackend {
 public:
  // `gles`: the context is OpenGL ES 3.0 (phones); the shaders then build as GLSL ES 3.00.
  // `samples`: multisampling of the 3-D pass, capped by what the context gives; 0 or 1: none;
  // below 0: 4 on a GPU, none on a software rasteriser (where it costs more than the frame).
  explicit GlRenderer(bool gles = false, int samples = -1);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False when the shaders did not build (logged); the renderer then draws only the clear colour.
  bool Ready() const { return ready_; }

  void Draw(const RenderFrame& frame, RenderStats& stats) override;
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;

  // Samples per pixel the 3-D pass really gets (0: drawn straight to the window, no multisampling).
  int Samples() const { return samples_; }

  // Opaque meshes that close around their inside skip the faces turned from the eye (on by
  // default; RUNNER_NO_FACE_CULLING=1 starts it off, for comparing).
  void SetFaceCulling(bool on) { faceCulling_ = on; }
  bool FaceCulling() const { return faceCulling_; }

  // The size of the drawable in pixels; the host sets it before each frame.
  void SetDrawableSize(int width, int height) {
    drawableWidth_ = width;
    drawableHeight_ = height;
  }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    Winding winding = Winding::Open;
    uint32_t version = 0;
    int64_t lastUsed = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };

  GpuMesh& MeshFor(const MeshData& mesh);
  GLuint TextureFor(const TextureImage& image);
  void BindInstances(GLsizeiptr firstInstance);
  void DrawMeshes(const RenderFrame& frame, RenderStats& stats, bool skyAfterOpaque);
  void DrawParticles(const RenderFrame& frame, RenderStats& stats);
  void DrawUi(const RenderFrame& frame, RenderStats& stats);
  void Collect();
  // The multisampled target of the 3-D pass at this size; false when there is none to use.
  bool EnsureSceneTarget(int width, int height);
  void DropSceneTarget();
  void FillOutsideViewport(const RenderFrame& frame, int width, int height);

  bool ready_ = false;
  bool faceCulling_ = true;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int64_t frameNumber_ = 0;
  void DrawSky(const RenderFrame& frame, bool behindDrawn);

  static constexpr int kShadings = 3;  // flat, smooth, unlit, as Shading counts them
  GLuint meshPrograms_[kShadings] = {};
  GLuint spriteProgram_ = 0, uiProgram_ = 0, skyProgram_ = 0;
  GLuint emptyVao_ = 0;
  GLuint instanceBuffer_ = 0;
  GLsizeiptr instanceCapacity_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  GLsizeiptr spriteCapacity_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0;
  GLsizeiptr uiCapacity_ = 0;
  GLuint whiteTexture_ = 0, dotTexture_ = 0;
  // The 3-D pass draws into sceneFbo_ (multisampled), which is resolved into resolveFbo_ of the
  // same format and size, then copied to the window: a straight resolve into the window's own
  // buffer fails where its format differs (GL ES).
  int samples_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<uint64_t, GpuTexture> textures_;
  std::vector<float> instanceData_;
  std::vector<float> spriteData_;
};

}  // namespace engine::gl
