#pragma once
// Triangle meshes on the CPU: the built-in primitives and meshes read from asset files both end
// up as MeshData, which the GL backend uploads once and keeps by id.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};  // multiplies the material colour (vertex-coloured low-poly models)
};

struct MeshData {
  MeshData();
  MeshData(const MeshData& other);
  MeshData& operator=(const MeshData& other);
  MeshData(MeshData&&) noexcept = default;
  MeshData& operator=(MeshData&&) noexcept = default;

  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  // Unique for the life of the process, so a GPU cache never mistakes a new mesh for a freed one.
  uint64_t id = 0;
  // Bump after editing the arrays so the GPU copy is refreshed.
  uint32_t version = 0;

  size_t TriangleCount() const { return indices.size() / 3; }
  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
  // The box around the vertices as centre and half size, worked out once per version of the
  // arrays: the frame's culling asks for it for every drawn mesh.
  struct Box {
    glm::vec3 center{0.0f}, extent{0.0f};
  };
  const Box& LocalBox() const;

 private:
  mutable Box box_;
  mutable uint32_t boxVersion_ = 0;
  mutable size_t boxVertices_ = 0;
  mutable bool boxKnown_ = false;
};

class Mesh;

// Which way a mesh's triangles turn, seen from outside, when they close around an inside: every
// edge is met by as many triangles running it one way as the other, and each closed piece
// encloses room on the same side. Seen from outside such a mesh, the faces turned away from the
// eye are all hidden behind its others, so a device may skip them. Open: a sheet, a mesh with
// holes or pieces turned both ways; all of it may show.
enum class Winding { Open, CounterClockwise, Clockwise };
Winding OutsideWinding(const MeshData& mesh);

// The renderer's copy of a mesh asset (normals filled in when the file has none), shared by every
// renderer that names the same asset.
std::shared_ptr<const MeshData> MeshDataFor(const std::shared_ptr<const Mesh>& mesh);

// The engine's built-in shapes, sized as in common engines: a unit cube, a sphere of diameter 1,
// a cylinder and a capsule 2 high and 1 across (along Y), a 10 x 10 plane facing +Y.
enum class PrimitiveType { None, Box, Sphere, Cylinder, Capsule, Plane };

// Shared, built on first use and kept for the life of the process.
const MeshData& PrimitiveMesh(PrimitiveType type);
// The same shape with half the sides, for a round primitive drawn only a few pixels across (where
// the two cannot be told apart); nullptr for a mesh that has none.
const MeshData* CoarserMesh(const MeshData* mesh);
// The version of a round primitive (sphere, cylinder, capsule) to draw when its outline spans
// `radiusPixels` on screen: the fewest sides whose outline still strays by under a pixel from a
// circle's. Any other mesh is its own answer.
const MeshData& DetailFor(const MeshData& mesh, float radiusPixels);
MeshData BuildPrimitive(PrimitiveType type, int segments = 16);

}  // namespace engine
