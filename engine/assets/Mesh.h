#pragma once
// Triangle meshes, kept on the CPU; the renderer uploads them on first use.
// A .mesh file is JSON: { "positions": [[x, y, z], ...], "normals": [...], "uvs": [[u, v], ...],
// "colors": [[r, g, b, a], ...], "indices": [0, 1, 2, ...] } (normals, uvs and colours optional,
// one per position when given; indices in threes, counter-clockwise seen from the front).
// Wavefront .obj files (v, vt, vn, f) load as meshes too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"

namespace engine {

class Mesh : public Asset {
 public:
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;

  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
  uint32_t gpuHandle = 0;
  // The renderer's draw-ready copy, made on first draw and freed with the mesh: a copy kept
  // anywhere else would outlive the engine that loaded the mesh.
  mutable std::shared_ptr<const void> drawCopy;

  // What its arrays take.
  uint64_t Bytes() const {
    return positions.size() * sizeof(glm::vec3) + normals.size() * sizeof(glm::vec3) + uvs.size() * sizeof(glm::vec2) +
           colors.size() * sizeof(glm::vec4) + indices.size() * sizeof(uint32_t);
  }
  // Checks sizes and index ranges; empty when sound, else what is wrong.
  std::string Validate() const;
  void ComputeBounds();
  // Flat normals per triangle corner when none were given.
  void ComputeNormals();
};

}  // namespace engine
