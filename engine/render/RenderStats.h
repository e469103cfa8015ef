#pragma once
#include <cstdint>

namespace engine {

// What the last frame cost the device; a backend fills it while drawing.
struct RenderStats {
  int drawCalls = 0;
  int meshDraws = 0;  // mesh renderers drawn (several per call when instanced)
  int particleQuads = 0;
  int uiQuads = 0;
  int64_t triangles = 0;
  void Clear() { *this = {}; }
};

}  // namespace engine
