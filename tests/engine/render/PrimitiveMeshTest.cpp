#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"

using engine::PrimitiveMesh;
using engine::PrimitiveType;

struct PrimitiveCase {
  PrimitiveType type;
  glm::vec3 min, max;
};

class PrimitiveShape : public testing::TestWithParam<PrimitiveCase> {};

// Sizes match the common engine conventions scenes are authored against, every index is in
// range and normals are unit length and point away from the shape's axis or centre.
TEST_P(PrimitiveShape, SizeIndicesAndOutwardNormals) {
  const auto& c = GetParam();
  const auto& m = PrimitiveMesh(c.type);
  ASSERT_GT(m.TriangleCount(), 0u);
  EXPECT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  glm::vec3 lo = m.BoundsMin(), hi = m.BoundsMax();
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
    EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
  }
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    glm::vec3 out = v.position;
    if (c.type == PrimitiveType::Plane) out = {0, 1, 0};
    if (c.type == PrimitiveType::Cylinder && std::abs(v.normal.y) < 0.5f) out.y = 0;  // side wall
    if (c.type == PrimitiveType::Capsule) out.y -= glm::clamp(out.y, -0.5f, 0.5f);     // from the spine
    if (glm::length(out) > 1e-4f) {
      EXPECT_GE(glm::dot(v.normal, out), -1e-4f);
    }
  }
}

std::string CaseName(const testing::TestParamInfo<PrimitiveCase>& info) {
  const char* const names[] = {"None", "Box", "Sphere", "Cylinder", "Capsule", "Plane"};
  return names[static_cast<int>(info.param.type)];
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShape,
    testing::Values(PrimitiveCase{PrimitiveType::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    PrimitiveCase{PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
                    PrimitiveCase{PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                    PrimitiveCase{PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                    PrimitiveCase{PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}}),
    CaseName);

TEST(MeshData, CopiesGetTheirOwnIdSoGpuCachesNeverConfuseThem) {
  engine::MeshData a = engine::BuildPrimitive(PrimitiveType::Box);
  engine::MeshData b = a;
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.vertices.size(), b.vertices.size());
  EXPECT_NE(PrimitiveMesh(PrimitiveType::Box).id, PrimitiveMesh(PrimitiveType::Sphere).id);
  EXPECT_TRUE(PrimitiveMesh(PrimitiveType::None).indices.empty());
}
