/*
 * Builds GLSL programs and holds the shader bodies for meshes, particles, sky and UI. BuildProgram
 * puts the version header and the caller's defines in front of both bodies, compiles them through
 * Compile and links the result; a failure at either step is logged and comes back as 0. The mesh
 * bodies need a SHADING define, which picks what passes from the vertex to the fragment stage, so
 * both stages must be built with the same value. Names and types of the `in` and `out` variables
 * must agree within a vertex and fragment pair, or the program does not link.
 */
#include "engine/render/gl/GlShaders.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// Returns a shader the caller must delete, or 0 once the driver's message is logged and the failed
// shader is freed.
GLuint Compile(const char* name, GLenum stage, const std::string& source) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating zero and is 0 when there is no log. At least one
    // zeroed char is kept, so data() is a valid, possibly empty, string for the log line.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::Error("render", "shader '", name, "' (", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               ") does not compile: ", log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexBody, const char* fragmentBody, bool gles,
                    const std::string& defines) {
  // The #version line has to come first in the source, so the defines follow the header. GLSL ES
  // gives fragment shaders no default float precision, hence the precision lines.
  std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  header += defines;
  // Both stages compile before either result is checked, so one run logs the errors of both.
  GLuint vs = Compile(name, GL_VERTEX_SHADER, header + vertexBody);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, header + fragmentBody);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is merely marked for deletion here and goes away with the program, so later
  // code has just the program to free.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::Error("render", "shader '", name, "' does not link: ", log.data());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Meshes are instanced: the model matrix, colour and rim come per instance.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 iRim;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
#if SHADING == 1
out vec3 vNormal;
#endif
#if SHADING != 2
flat out vec4 vRim;  // one per instance
#endif
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
#if SHADING == 1
  // The normal matrix up to its scale (the cofactors of the model's 3x3): the fragment stage
  // normalises and turns the normal to the eye, so scale and sign do not matter, and it costs
  // three cross products a vertex instead of an inverse.
  mat3 m = mat3(model);
  vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
#endif
#if SHADING != 2
  vRim = iRim;
#endif
  vColor = iColor * aColor;
  gl_Position = uViewProjection * world;
}
)";

// Flat shading takes the normal from the screen derivatives of the world position, so one triangle
// gets one normal without a normal input. Diffuse light reaches past the terminator: a dot of 1
// gives 1, 0 gives 0.35 / 1.35 = 0.26, and -0.35 gives 0. Ambient runs from 1.0 for a normal
// pointing up to 0.64 for one pointing down. Unlit meshes skip light and rim but still take fog:
// with start 10 and end 30, distance 20 is half fog colour.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
#if SHADING == 1
in vec3 vNormal;
#endif
#if SHADING != 2
flat in vec4 vRim;
#endif
uniform vec3 uEye;
uniform vec3 uLightDirection;  // where the light shines to
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec3 uFog;             // start, end, on (0 or 1)
out vec4 oColor;
void main() {
  vec3 color = vColor.rgb;
#if SHADING != 2
#if SHADING == 0
  vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
#else
  vec3 n = normalize(vNormal);
#endif
  if (dot(n, uEye - vWorld) < 0.0) n = -n;
  // Wrapped diffuse keeps the shadow side soft, and a sky-to-ground tint fills the ambient.
  float diffuse = clamp((dot(n, -uLightDirection) + 0.35) / 1.35, 0.0, 1.0);
  vec3 ambient = uAmbient * (0.82 + 0.18 * n.y);
  color *= ambient + uLightColor * diffuse;
  if (vRim.a > 0.0) {
    // Faces seen edge-on take the rim colour: the silhouette gets an outline.
    float facing = abs(dot(n, normalize(uEye - vWorld)));
    float edge = smoothstep(0.75, 0.25, facing);
    color = mix(color, vRim.rgb, vRim.a * edge);
  }
#endif
  float distance = length(vWorld - uEye);
  float visible = clamp((uFog.y - distance) / (uFog.y - uFog.x), 0.0, 1.0);
  color = mix(uFogColor, color, mix(1.0, visible, uFog.z));
  oColor = vec4(color, vColor.a);
}
)";

// Corners arrive already placed in the world, so there is no model matrix; the world position is
// passed on for the distance fades.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Fog lowers the alpha instead of mixing in the fog colour, so a distant particle dissolves into
// whatever is drawn behind it. The texture's v is turned over: a vUv.y of 1 reads the first
// uploaded row.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uNearFade;  // sparks closer to the eye than x are gone, from y on whole
out vec4 oColor;
void main() {
  vec4 c = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
  float distance = length(vWorld - uEye);
  c.a *= smoothstep(uNearFade.x, uNearFade.y, distance);
  float visible = clamp((uFog.y - distance) / (uFog.y - uFog.x), 0.0, 1.0);
  c.a *= mix(1.0, visible, uFog.z);
  oColor = c;
}
)";

// One triangle over the whole screen; each pixel finds its view ray and takes the gradient.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel's point on the far plane and takes the direction from the eye to it. The
// gradient depends on dir.y alone: 0 and below give the horizon colour, 0.225 an even mix, and
// 0.45 (about 27 degrees up) or more the top colour.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  float t = smoothstep(0.0, 0.45, dir.y);
  oColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Maps pixels to clip space with the origin at the bottom left and y up: on an 800 x 600 screen,
// (200, 450) becomes (-0.5, 0.5).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Grey is worked out after the tint, so the tint counts towards the brightness. The weights sum to
// 1: white stays white, while pure green becomes 0.587. Alpha is left as it was.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uGrey;
out vec4 oColor;
void main() {
  vec4 c = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
  if (uGrey == 1) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  oColor = c;
}
)";

}  // namespace engine::gl
