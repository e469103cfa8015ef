#pragma once
// Which way a run of one mesh's instances turns on screen, so the opaque pass can skip the faces
// turned from the eye; apart from the GL calls so it is checked without a device.
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"

namespace engine::gl {

// The mesh's outside winding, turned over by mirroring models (a negative scale) and by a
// mirroring view. Open, so both sides draw, when the mesh is open, when the run's instances
// disagree, or when one is flattened to no depth (its faces may then be seen from either side).
inline Winding RunWinding(Winding outside, const std::vector<MeshDraw>& list, const MeshRun& run, bool viewMirrored) {
  if (outside == Winding::Open || run.count == 0 || run.first + run.count > list.size()) return Winding::Open;
  uint32_t mirrored = 0;
  for (uint32_t i = run.first; i < run.first + run.count; ++i) {
    const float det = glm::determinant(glm::mat3(list[i].model));
    if (!(std::abs(det) > 1e-12f)) return Winding::Open;
    mirrored += det < 0 ? 1 : 0;
  }
  if (mirrored != 0 && mirrored != run.count) return Winding::Open;
  const bool flip = (mirrored != 0) != viewMirrored;
  if (!flip) return outside;
  return outside == Winding::Clockwise ? Winding::CounterClockwise : Winding::Clockwise;
}

}  // namespace engine::gl
