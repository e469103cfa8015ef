#pragma once
// The renderer's GLSL programs. Sources are written to the common subset of GLSL 3.30 core and
// GLSL ES 3.00, so the same bodies serve a phone; only the header line differs.
#include <string>

#include <epoxy/gl.h>

namespace engine::gl {

// Compiles and links; 0 (with a log line naming `name`) on failure. `defines` goes between the
// version line and both bodies (e.g. "#define SHADING 1\n").
GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles = false,
                    const std::string& defines = {});

// Built once per shading (SHADING 0 flat, 1 smooth, 2 unlit), so each carries only what it uses
// from vertex to pixel: a software rasteriser sets up every carried value for every triangle.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSpriteVertex;    // particles, in world space
extern const char* const kSpriteFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::gl
