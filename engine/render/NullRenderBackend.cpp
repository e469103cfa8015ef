/*
 * Adds up a frame's meshes, triangles and quads without touching a device.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/MeshData.h"

namespace engine {

void NullRenderBackend::Draw(const RenderFrame& frame, RenderStats& stats) {
  for (const auto* list : {&frame.opaque, &frame.transparent})
    for (const MeshDraw& d : *list) {
      ++stats.meshDraws;
      // Adds to what stats already holds; the mesh must not be null. A box's 36 indices count as
      // 12 triangles.
      stats.triangles += static_cast<int64_t>(d.mesh->TriangleCount());
    }
  for (const ParticleDraw& p : frame.particles) stats.particleQuads += static_cast<int>(p.quads.size());
  stats.uiQuads += static_cast<int>(frame.uiVertices.size() / 4);
}

}  // namespace engine
