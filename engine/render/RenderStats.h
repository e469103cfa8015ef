#pragma once
#include <cstdint>

namespace engine {

// The passes of a frame in the order they are drawn; stats are kept per pass to see where calls go.
enum class RenderPass { Sky, Opaque, Transparent, Particles, Ui, Count };

inline const char* RenderPassName(RenderPass p) {
  constexpr const char* kNames[] = {"sky", "opaque", "transparent", "particles", "ui"};
  return kNames[static_cast<int>(p)];
}

// What the last frame cost the device; a backend fills it while drawing.
struct RenderStats {
  struct Pass {
    int drawCalls = 0;
    int64_t triangles = 0;
  };
  int drawCalls = 0;
  int meshDraws = 0;  // mesh renderers drawn (several per call when instanced)
  int particleQuads = 0;
  int uiQuads = 0;
  int64_t triangles = 0;
  Pass passes[static_cast<int>(RenderPass::Count)];

  void Clear() { *this = {}; }
  // One draw call of `pass` with so many triangles, in the totals and the pass's own.
  void AddCall(RenderPass pass, int64_t callTriangles) {
    Pass& p = passes[static_cast<int>(pass)];
    ++p.drawCalls;
    p.triangles += callTriangles;
    ++drawCalls;
    triangles += callTriangles;
  }
};

}  // namespace engine
