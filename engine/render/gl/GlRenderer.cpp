/*
 * Draws a finished frame through OpenGL: Draw clears the target, runs the sky, mesh and particle
 * passes, resolves the samples to the window when multisampling is on, and puts the UI on top.
 * MeshFor and TextureFor keep GPU copies under the ids of the CPU data, upload again when the
 * version differs, and stamp each use with frameNumber_, which Collect reads to free idle copies.
 * Instances, particles and UI vertices go through three streaming buffers refilled on every frame
 * that draws them. The passes share the device's state, so their order and the state each leaves
 * behind matter. The GL context must be current in every call, the constructor and destructor
 * included.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshData.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/RunWinding.h"

namespace engine::gl {

namespace {

// The layout is shared: put in DrawMeshes writes 16 + 4 + 4 floats, and BindInstances reads them
// back as six vec4 attributes. Change all three together.
constexpr int kInstanceFloats = 24;  // mat4 model + vec4 colour + vec4 rim
// 3 + 2 + 4 floats, in the order DrawParticles appends them and makeStream declares them.
constexpr int kSpriteFloats = 9;     // position, uv, colour
// GPU copies unused for this many frames are freed (meshes of unloaded scenes, old atlases).
constexpr int64_t kEvictAfterFrames = 600;
// Four samples smooth the road's long edges; more cost fill rate a phone needs for the frame.
constexpr int kDefaultSamples = 4;

// Leaves the new texture bound. No mipmaps are made, so the minifying filter must be one that
// needs none, or the texture would count as incomplete. An unpack alignment of 1 lets rows start
// at any byte.
GLuint MakeTexture(int w, int h, const uint8_t* rgba, bool smooth) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A round dot with a soft edge: the default particle.
std::vector<uint8_t> SoftDot(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Takes the pixel's centre into -1..1, which keeps the dot symmetric: at size 64 the first
      // column gives -0.984 and the last 0.984.
      float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Opaque up to a radius of 0.55, then falling to nothing at 1; the corners, beyond 1, clamp
      // to 0.
      float a = std::clamp((1.0f - r) / 0.45f, 0.0f, 1.0f);
      uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      // A smoothstep, so the fade has no visible start or end: at radius 0.775 a is 0.5 and the
      // alpha comes to 127.
      p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255.0f);
    }
  return px;
}

// Leaves the buffer bound, which the glBufferSubData after each call relies on. Growth at least
// doubles, so a slowly growing frame seldom reallocates: from 1000 bytes, a need of 1200 gives
// 2000 and a need of 5000 gives 5000. Growing discards the old contents, so callers must write all
// their data afterwards.
void EnsureBuffer(GLuint buffer, GLsizeiptr& capacity, GLsizeiptr bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
  }
}

// The enum's value is both the SHADING number a program is built with and its index in
// meshPrograms_, so a new or reordered shading must be matched in the constructor's names.
static_assert(static_cast<int>(Shading::Unlit) == 2, "one mesh program per shading");

// The front face for a run's winding on screen; 0: cull nothing.
GLenum FrontFaceOf(Winding winding) {
  switch (winding) {
    case Winding::CounterClockwise: return GL_CCW;
    case Winding::Clockwise: return GL_CW;
    case Winding::Open: break;
  }
  return 0;
}

// The program must be in use already, since glUniform writes to the current one. A uniform the
// program lacks has location -1, which GL ignores, so mesh and particle programs can share this.
void SetLightingUniforms(GLuint program, const RenderFrame& frame) {
  const Lighting& l = frame.lighting;
  glUniform3fv(glGetUniformLocation(program, "uEye"), 1, glm::value_ptr(frame.camera.position));
  glUniform3f(glGetUniformLocation(program, "uFog"), l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
}

}  // namespace

// A negative `samples` picks a default by renderer, 0 or 1 turns multisampling off, and more is a
// request capped by the context. If any program is missing, ready_ stays false and Draw does no
// more than clear.
GlRenderer::GlRenderer(bool gles, int samples) {
  const char* const shadingNames[kShadings] = {"mesh (flat)", "mesh (smooth)", "mesh (unlit)"};
  bool meshesBuilt = true;
  for (int k = 0; k < kShadings; ++k) {
    meshPrograms_[k] =
        BuildProgram(shadingNames[k], kMeshVertex, kMeshFragment, gles, "#define SHADING " + std::to_string(k) + "\n");
    meshesBuilt = meshesBuilt && meshPrograms_[k];
  }
  spriteProgram_ = BuildProgram("particle", kSpriteVertex, kSpriteFragment, gles);
  uiProgram_ = BuildProgram("ui", kUiVertex, kUiFragment, gles);
  skyProgram_ = BuildProgram("sky", kSkyVertex, kSkyFragment, gles);
  ready_ = meshesBuilt && spriteProgram_ && uiProgram_ && skyProgram_;
  // The sky triangle has no vertex data, but a core profile context still refuses to draw without
  // a vertex array bound.
  glGenVertexArrays(1, &emptyVao_);

  glGenBuffers(1, &instanceBuffer_);

  // Both streams hold position, uv and colour, and differ in the position's size. For particles
  // the stride is 36 bytes with uv at 12 and colour at 20; for the UI it is 32 bytes with uv at 8
  // and colour at 16, which UiVertex has to match. The attributes refer to the buffer's name, so
  // EnsureBuffer may give it new storage without setting them again.
  auto makeStream = [](GLuint& vao, GLuint& vbo, int positionSize, int floats) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(positionSize * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((positionSize + 2) * sizeof(float)));
    glBindVertexArray(0);
  };
  makeStream(spriteVao_, spriteVbo_, 3, kSpriteFloats);
  makeStream(uiVao_, uiVbo_, 2, 8);

  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = MakeTexture(1, 1, white, false);
  auto dot = SoftDot(64);
  dotTexture_ = MakeTexture(64, 64, dot.data(), true);

  // Unset, empty or starting with 0 keeps culling on; any other text, even "false", turns it off.
  if (const char* off = std::getenv("RUNNER_NO_FACE_CULLING"); off && *off && *off != '0') faceCulling_ = false;
  glCullFace(GL_BACK);

  // Software rasterisers pay for each sample on the CPU, so they get none unless asked. If the
  // context gives no renderer name, the empty string matches nothing and the usual default
  // applies.
  if (samples < 0) {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                    renderer.find("SwiftShader") != std::string::npos;
    samples = software ? 0 : kDefaultSamples;
    if (software) Log::Debug("render", "no multisampling on the software renderer '", renderer, "' by default");
  }
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = std::min(samples, static_cast<int>(most));
  // One sample is the same as none, and 0 is the single value EnsureSceneTarget tests for "off".
  // The log is for a request that was cut down, not for a caller who asked for none.
  if (samples_ < 2) {
    samples_ = 0;
    if (samples >= 2) Log::Info("render", "no multisampling: the context gives at most ", most, " samples");
  }
}

// Works on a half-built target too, because GL ignores the name 0 when deleting. Zeroing the names
// and sizes is what makes EnsureSceneTarget build afresh.
void GlRenderer::DropSceneTarget() {
  GLuint fbos[] = {sceneFbo_, resolveFbo_};
  glDeleteFramebuffers(2, fbos);
  GLuint rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  sceneFbo_ = sceneColor_ = sceneDepth_ = resolveFbo_ = resolveColor_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

// True means sceneFbo_ and resolveFbo_ are both there at exactly this size; false means the caller
// draws to the window. Rebuilding leaves framebuffer 0 bound, so the caller binds sceneFbo_
// itself.
bool GlRenderer::EnsureSceneTarget(int width, int height) {
  if (samples_ == 0 || width <= 0 || height <= 0) return false;
  if (sceneFbo_ && width == targetWidth_ && height == targetHeight_) return true;
  DropSceneTarget();
  glGenRenderbuffers(1, &sceneColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A single-sample copy of the colour, without depth, as the intermediate step between the
  // multisampled target and the window.
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // Completeness alone doesn't tell of storage that could not be allocated, so the error flag is
  // asked as well.
  if (!ok || glGetError() != GL_NO_ERROR) {
    // Once refused, the pass draws straight to the window for the rest of the run.
    Log::Warning("render", "no multisampling: a ", samples_, "x target of ", width, "x", height,
                 " is not complete on this context");
    DropSceneTarget();
    samples_ = 0;
    return false;
  }
  if (targetWidth_ == 0) Log::Debug("render", "3-D pass multisampled ", samples_, "x at ", width, "x", height);
  targetWidth_ = width;
  targetHeight_ = height;
  return true;
}

GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
  GLuint buffers[] = {instanceBuffer_, spriteVbo_, uiVbo_};
  glDeleteBuffers(3, buffers);
  GLuint arrays[] = {spriteVao_, uiVao_, emptyVao_};
  glDeleteVertexArrays(3, arrays);
  GLuint textures[] = {whiteTexture_, dotTexture_};
  glDeleteTextures(2, textures);
  DropSceneTarget();
  for (GLuint program : meshPrograms_) glDeleteProgram(program);
  glDeleteProgram(spriteProgram_);
  glDeleteProgram(uiProgram_);
  glDeleteProgram(skyProgram_);
}

// Behind what is drawn, the sky is tested against the depth buffer (it lies on the far plane),
// so only the pixels nothing covers are shaded.
void GlRenderer::DrawSky(const RenderFrame& frame, bool behindDrawn) {
  // One triangle covers the view, and the inverse matrix lets the shader get from screen positions
  // back to world directions.
  glUseProgram(skyProgram_);
  glm::mat4 inverseVp = glm::inverse(frame.camera.projection * frame.camera.view);
  glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInverseViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(inverseVp));
  glUniform3fv(glGetUniformLocation(skyProgram_, "uEye"), 1, glm::value_ptr(frame.camera.position));
  glUniform3fv(glGetUniformLocation(skyProgram_, "uTop"), 1, glm::value_ptr(frame.lighting.skyTop));
  glUniform3fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, glm::value_ptr(frame.lighting.skyHorizon));
  if (behindDrawn) {
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value of 1, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // The mesh pass counts on GL_LESS, and with depth writes left off a later glClear would not
  // touch the depth buffer.
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

// An unknown id gets an empty entry and its GL objects here; a known id with a new version refills
// the same objects. The vertex array is not left bound, and its instance attributes have no
// pointers until BindInstances sets them, so a draw needs both steps after this call.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const MeshData& mesh) {
  GpuMesh& g = meshes_[mesh.id];
  g.lastUsed = frameNumber_;
  if (g.vao && g.version == mesh.version) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Vertex colour sits at 8 because 3 to 7 and 9 belong to the instance.
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // The index buffer's binding is stored in the vertex array, so it must be bound while g.vao is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // A divisor of 1 moves these on once per instance rather than once per vertex.
  for (GLuint a : {3u, 4u, 5u, 6u, 7u, 9u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  // Kept with the version, so the winding is worked out once per upload and not for every run
  // drawn.
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.winding = OutsideWinding(mesh);
  g.version = mesh.version;
  return g;
}

// Images without an id or pixels become plain white. A current copy is returned as it is, a copy
// exactly one span behind gets the changed part, and anything else is uploaded whole. The
// current-copy path binds nothing, so callers bind the returned name themselves.
GLuint GlRenderer::TextureFor(const TextureImage& image) {
  if (image.id == 0 || !image.rgba || image.width <= 0 || image.height <= 0) return whiteTexture_;
  GpuTexture& t = textures_[image.id];
  t.lastUsed = frameNumber_;
  if (t.id && t.version == image.version) return t.id;
  // The changed part covers what happened since dirtySince and nothing earlier. With an image at
  // version 7 and dirtySince 5, a copy at 5 can take the part, while a copy at 4 would keep stale
  // pixels and is replaced. A page that has grown fails the size test and is replaced too.
  if (t.id && image.dirtySince != 0 && t.version == image.dirtySince && t.width == image.width &&
      t.height == image.height) {
    // Only the part that changed (an atlas page taking new sprites): a whole page is megabytes.
    const int top = std::clamp(image.dirtyTop, 0, image.height), bottom = std::clamp(image.dirtyBottom, top, image.height);
    const int left = std::clamp(image.dirtyLeft, 0, image.width), right = std::clamp(image.dirtyRight, left, image.width);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The part is narrower than the image, so GL must be told how far apart the source rows lie.
    // In a 2048-wide page, a part at left 3, top 10 starts at byte (10 * 2048 + 3) * 4 = 81932.
    // The 0 afterwards restores tightly packed rows, which MakeTexture expects.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.width);
    if (bottom > top && right > left)
      glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.rgba + (static_cast<size_t>(top) * static_cast<size_t>(image.width) + static_cast<size_t>(left)) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Set even when the part was empty, so the copy counts as current and the next span can build
    // on it.
    t.version = image.version;
    return t.id;
  }
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = MakeTexture(image.width, image.height, image.rgba, image.smooth);
  t.version = image.version;
  t.width = image.width;
  t.height = image.height;
  return t.id;
}

// Points the bound mesh VAO's instance attributes at instance `firstInstance` of the buffer;
// GLES 3.0 has no base-instance draws, so the offset goes into the attribute pointers.
void GlRenderer::BindInstances(GLsizeiptr firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  auto base = firstInstance * kInstanceFloats * static_cast<GLsizeiptr>(sizeof(float));
  // The matrix fills attributes 3 to 6, colour is 7 and rim is 9. For instance 10 the base is 10 *
  // 24 * 4 = 960 bytes, so its colour starts at 1024. The mesh's vertex array must be bound, since
  // that is where the pointers are stored.
  for (GLuint i = 0; i < 6; ++i)
    glVertexAttribPointer(i < 5 ? 3 + i : 9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + static_cast<GLsizeiptr>(i * 4 * sizeof(float))));
}

// All instances go up in one upload, opaque first, then transparent. Drawing follows the same
// order, with the sky between the two when asked, so see-through meshes blend over it.
void GlRenderer::DrawMeshes(const RenderFrame& frame, RenderStats& stats, bool skyAfterOpaque) {
  size_t total = frame.opaque.size() + frame.transparent.size();
  auto sky = [&] {
    if (!skyAfterOpaque) return;
    DrawSky(frame, true);
    stats.AddCall(RenderPass::Sky, 1);
  };
  // A frame without meshes still needs its sky, as Draw has left it to this method.
  if (total == 0) return sky();
  instanceData_.resize(total * kInstanceFloats);
  float* out = instanceData_.data();
  auto put = [&](const MeshDraw& d) {
    std::memcpy(out, glm::value_ptr(d.model), 16 * sizeof(float));
    std::memcpy(out + 16, glm::value_ptr(d.color), 4 * sizeof(float));
    std::memcpy(out + 20, glm::value_ptr(d.rim), 4 * sizeof(float));
    out += kInstanceFloats;
  };
  for (const auto& d : frame.opaque) put(d);
  for (const auto& d : frame.transparent) put(d);
  auto bytes = static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float));
  EnsureBuffer(instanceBuffer_, instanceCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData_.data());

  // Each shading has its own program; one takes the frame's uniforms when it is first used.
  const glm::mat4 vp = frame.camera.projection * frame.camera.view;
  const Lighting& l = frame.lighting;
  bool primed[kShadings] = {};
  int current = -1;
  auto useShading = [&](Shading shading) {
    // Clamped because the value indexes both programs and flags.
    const int k = std::clamp(static_cast<int>(shading), 0, kShadings - 1);
    if (k == current) return;
    const GLuint program = meshPrograms_[k];
    glUseProgram(program);
    current = k;
    if (primed[k]) return;
    primed[k] = true;
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    SetLightingUniforms(program, frame);
    glUniform3fv(glGetUniformLocation(program, "uLightDirection"), 1, glm::value_ptr(l.direction));
    glUniform3fv(glGetUniformLocation(program, "uLightColor"), 1, glm::value_ptr(l.color));
    glUniform3fv(glGetUniformLocation(program, "uAmbient"), 1, glm::value_ptr(l.ambient));
    glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(l.fogColor));
  };

  // See-through meshes show their far side through the near one, so only opaque ones skip faces.
  const bool viewMirrored = glm::determinant(glm::mat3(frame.camera.view)) < 0;
  GLenum frontFace = 0;  // what the device is set to; 0: culling off
  // Changes the device only when the value differs. It starts from the assumption that culling is
  // off, so every path out of this method has to leave it off.
  auto setFrontFace = [&](GLenum front) {
    if (front == frontFace) return;
    if (front == 0)
      glDisable(GL_CULL_FACE);
    else if (frontFace == 0)
      glEnable(GL_CULL_FACE);
    if (front != 0) glFrontFace(front);
    frontFace = front;
  };
  // `instanceBase` is where the list starts in the shared buffer: with 30 opaque draws, a
  // transparent run whose first is 2 reads from instance 32.
  auto drawRuns = [&](const std::vector<MeshDraw>& list, const std::vector<MeshRun>& runs, size_t instanceBase,
                      RenderPass pass) {
    const bool cull = faceCulling_ && pass == RenderPass::Opaque;
    for (const MeshRun& run : runs) {
      // Empty runs, and runs reaching past the end of the list, are skipped.
      if (run.count == 0 || run.first + run.count > list.size()) continue;
      // The first draw speaks for the whole run: mesh and shading are read from it alone, so the
      // draws in a run must share both.
      const MeshDraw& d = list[run.first];
      GpuMesh& g = MeshFor(*d.mesh);
      setFrontFace(cull ? FrontFaceOf(RunWinding(g.winding, list, run, viewMirrored)) : 0);
      glBindVertexArray(g.vao);
      BindInstances(static_cast<GLsizeiptr>(instanceBase + run.first));
      useShading(d.shading);
      auto count = static_cast<GLsizei>(run.count);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
      stats.meshDraws += count;
      stats.AddCall(pass, static_cast<int64_t>(g.indexCount / 3) * count);
    }
  };

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawRuns(frame.opaque, frame.opaqueRuns, 0, RenderPass::Opaque);
  // The sky, the particles and the UI are drawn without culling.
  setFrontFace(0);
  sky();
  // DrawSky has switched programs, so the next run must bind its own again. The uniforms stay
  // stored in each program, so `primed` still holds.
  current = -1;
  if (!frame.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent meshes are still hidden by opaque ones, but don't write depth, or a near one
    // would cut out those drawn after it.
    glDepthMask(GL_FALSE);
    drawRuns(frame.transparent, frame.transparentRuns, frame.opaque.size(), RenderPass::Transparent);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
}

void GlRenderer::DrawParticles(const RenderFrame& frame, RenderStats& stats) {
  if (frame.particles.empty()) return;
  const glm::mat4& v = frame.camera.view;
  // The rows of the view's rotation are the camera's axes in the world. glm indexes by column
  // first, so a row is read across v[0], v[1], v[2]. Quads built on them face the camera.
  glm::vec3 right(v[0][0], v[1][0], v[2][0]);
  glm::vec3 up(v[0][1], v[1][1], v[2][1]);

  spriteData_.clear();
  struct Run {
    ParticleBlend blend;
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  std::vector<Run> runs;
  for (const auto& p : frame.particles) {
    if (p.quads.empty()) continue;
    GLuint tex = p.texture.id ? TextureFor(p.texture) : dotTexture_;
    // Counted in vertices, as glDrawArrays wants: 540 floats already there make the next vertex
    // number 60.
    auto first = static_cast<GLint>(spriteData_.size() / kSpriteFloats);
    for (const auto& q : p.quads) {
      float a = glm::radians(q.rotation);
      // Half the size along each turned axis. With size 2 and a rotation of 90 degrees, c is 0 and
      // s is 1, so ax becomes up and ay becomes minus right: a quarter turn counter-clockwise on
      // screen.
      float c = std::cos(a) * q.size * 0.5f, s = std::sin(a) * q.size * 0.5f;
      glm::vec3 ax = right * c + up * s;
      glm::vec3 ay = up * c - right * s;
      const glm::vec3 corners[4] = {q.position - ax - ay, q.position + ax - ay, q.position + ax + ay,
                                    q.position - ax + ay};
      const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      // Two triangles without an index buffer, so a quad takes 6 vertices, or 54 floats.
      for (int k : {0, 1, 2, 0, 2, 3}) {
        spriteData_.insert(spriteData_.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y,
                                               q.color.x, q.color.y, q.color.z, q.color.w});
      }
    }
    auto count = static_cast<GLsizei>(p.quads.size() * 6);
    // Only the last run is compared. That keeps the frame's order, which alpha blending depends
    // on, and the merged vertices are sure to lie next to each other in the buffer.
    if (!runs.empty() && runs.back().blend == p.blend && runs.back().texture == tex)
      runs.back().count += count;
    else
      runs.push_back({p.blend, tex, first, count});
    stats.particleQuads += static_cast<int>(p.quads.size());
  }
  if (runs.empty()) return;
  auto bytes = static_cast<GLsizeiptr>(spriteData_.size() * sizeof(float));
  EnsureBuffer(spriteVbo_, spriteCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, spriteData_.data());

  glUseProgram(spriteProgram_);
  glm::mat4 vp = frame.camera.projection * frame.camera.view;
  glUniformMatrix4fv(glGetUniformLocation(spriteProgram_, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
  SetLightingUniforms(spriteProgram_, frame);
  glUniform2f(glGetUniformLocation(spriteProgram_, "uNearFade"), NearFade::start, NearFade::end);
  glUniform1i(glGetUniformLocation(spriteProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBindVertexArray(spriteVao_);
  for (const Run& r : runs) {
    // Additive particles brighten what is behind them without dimming it; the others cover it by
    // their alpha.
    if (r.blend == ParticleBlend::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glDrawArrays(GL_TRIANGLES, r.first, r.count);
    stats.AddCall(RenderPass::Particles, r.count / 3);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlRenderer::DrawUi(const RenderFrame& frame, RenderStats& stats) {
  if (frame.uiBatches.empty() || frame.uiVertices.empty()) return;
  auto bytes = static_cast<GLsizeiptr>(frame.uiVertices.size() * sizeof(UiVertex));
  EnsureBuffer(uiVbo_, uiCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, frame.uiVertices.data());

  glUseProgram(uiProgram_);
  glUniform2f(glGetUniformLocation(uiProgram_, "uScreen"), static_cast<float>(std::max(frame.width, 1)),
              static_cast<float>(std::max(frame.height, 1)));
  glUniform1i(glGetUniformLocation(uiProgram_, "uTexture"), 0);
  GLint greyLoc = glGetUniformLocation(uiProgram_, "uGrey");
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a half-transparent quad over
  // alpha 1 gives 0.5 + 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiVao_);
  for (const UiBatch& b : frame.uiBatches) {
    if (b.vertexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glUniform1i(greyLoc, b.material == UiMaterial::Grey ? 1 : 0);
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // The clip rectangle is relative to the game's viewport, while glScissor counts from the
      // window's lower-left corner: with originX at 100, a clip at x 10 starts at 110.
      glScissor(frame.originX + static_cast<GLint>(std::floor(b.clip.x)),
                frame.originY + static_cast<GLint>(std::floor(b.clip.y)),
                static_cast<GLsizei>(std::ceil(b.clip.z)), static_cast<GLsizei>(std::ceil(b.clip.w)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
    stats.uiQuads += static_cast<int>(b.vertexCount / 6);
    stats.AddCall(RenderPass::Ui, b.vertexCount / 3);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Age is counted in calls to Draw, not in time. Draw calls this every 120 frames, so a copy last
// used in frame 1000 survives the pass at 1560 and goes at 1680. Anything freed here is uploaded
// again when next drawn.
void GlRenderer::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frameNumber_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frameNumber_ - it->second.lastUsed > kEvictAfterFrames) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Beside a letterboxed viewport the window shows the scene's own sky (or its clear colour),
// so the bars belong to the level rather than looking like a broken window.
void GlRenderer::FillOutsideViewport(const RenderFrame& frame, int width, int height) {
  // Fills the whole window, and the 3-D pass then paints over the middle. glClear ignores the
  // viewport but obeys scissor and depth mask, so Draw resets both first. This extra sky is not
  // counted in the stats.
  glViewport(0, 0, width, height);
  const Color& c = frame.camera.clearColor;
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (ready_ && frame.camera.sky) DrawSky(frame, false);
}

void GlRenderer::Draw(const RenderFrame& frame, RenderStats& stats) {
  ++frameNumber_;
  // w and h are the window's size, gw and gh the game's area within it; each falls back on the
  // other when unset. A 1440x1080 frame at originX 240 in a 1920x1080 window counts as
  // letterboxed.
  int w = drawableWidth_ > 0 ? drawableWidth_ : frame.width;
  int h = drawableHeight_ > 0 ? drawableHeight_ : frame.height;
  int gw = frame.width > 0 ? frame.width : w, gh = frame.height > 0 ? frame.height : h;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  bool letterboxed = frame.originX != 0 || frame.originY != 0 || gw != w || gh != h;
  if (letterboxed) FillOutsideViewport(frame, w, h);

  // The 3-D pass: into the multisampled target at its origin, or straight into the window's
  // viewport when there is none.
  bool msaa = ready_ && EnsureSceneTarget(gw, gh);
  // The multisampled target holds just the game's area, so drawing in it starts at 0; the window
  // offset is added by the last blit.
  int bx = msaa ? 0 : frame.originX, by = msaa ? 0 : frame.originY;
  if (msaa) glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  // Outside the camera's rectangle the screen is black, as on a phone with a letterboxed view.
  const glm::vec4& r = frame.camera.viewport;
  bool full = r == glm::vec4(0, 0, 1, 1);
  // The scissor keeps the black inside the game's area, so the letterbox bars already filled
  // survive.
  if (!full) {
    glViewport(bx, by, gw, gh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(bx, by, gw, gh);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The camera's rectangle is in fractions of the game's area: x 0.25 of 800 pixels with bx 240
  // gives 440.
  auto vx = bx + static_cast<GLint>(r.x * static_cast<float>(gw));
  auto vy = by + static_cast<GLint>(r.y * static_cast<float>(gh));
  auto vw = static_cast<GLsizei>(r.z * static_cast<float>(gw)), vh = static_cast<GLsizei>(r.w * static_cast<float>(gh));
  glViewport(vx, vy, vw, vh);
  // The viewport doesn't limit glClear, so without the scissor the camera's colour would spread
  // over the black around it.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  const Color& c = frame.camera.clearColor;
  glClearColor(c.r, c.g, c.b, 1.0f);
  GLbitfield clear = (frame.camera.clearColorBuffer ? GL_COLOR_BUFFER_BIT : 0) |
                     (frame.camera.clearDepthBuffer ? GL_DEPTH_BUFFER_BIT : 0);
  if (clear) glClear(clear);
  glDisable(GL_SCISSOR_TEST);
  // Without its programs nothing can be drawn. msaa is false in this case, so the clears above
  // went to the window itself.
  if (!ready_) return;
  // The sky goes behind the opaque meshes when the depth buffer starts clear (it then knows what
  // they cover), else first as a backdrop.
  const bool skyLast = frame.camera.sky && frame.fillOrder && frame.camera.clearDepthBuffer;
  if (frame.camera.sky && !skyLast) {
    DrawSky(frame, false);
    stats.AddCall(RenderPass::Sky, 1);
  }
  DrawMeshes(frame, stats, skyLast);
  DrawParticles(frame, stats);
  if (msaa) {
    // Two blits, because GL ES 3.0 demands the same rectangle on both sides when it resolves
    // samples, and the window's may be offset. The first resolves in place; the second moves the
    // plain result to its spot in the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, gw, gh, 0, 0, gw, gh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, gw, gh, frame.originX, frame.originY, frame.originX + gw, frame.originY + gh,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The UI is drawn after the resolve, one sample a pixel, exactly as sharp as its textures.
  glViewport(frame.originX, frame.originY, gw, gh);
  DrawUi(frame, stats);
  if (frameNumber_ % 120 == 0) Collect();
}

// Reads from the framebuffer now bound, which Draw leaves as the window. It needs the drawable
// size to be set and does not fall back on the frame's. On failure `rgba` is untouched, but width
// and height have been overwritten.
bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  width = drawableWidth_;
  height = drawableHeight_;
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  size_t row = static_cast<size_t>(width) * 4;
  // GL hands out the bottom row first, so rows are reversed to put the top first: with a height of
  // 3, output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
  return true;
}

}  // namespace engine::gl
