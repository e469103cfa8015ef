#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/assets/Mesh.h"
#include "engine/render/MeshData.h"

using engine::PrimitiveMesh;
using engine::PrimitiveType;

struct PrimitiveCase {
  PrimitiveType type;
  glm::vec3 min, max;
};

class PrimitiveShape : public testing::TestWithParam<PrimitiveCase> {};

// Sizes match the common engine conventions scenes are authored against, every index is in
// range, normals are unit length and point away from the shape's axis or centre, and every face
// runs clockwise seen from outside, as the model files do.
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
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
    const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(turn) < 1e-6f) continue;  // a sliver at a pole
    EXPECT_LT(glm::dot(turn, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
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

// The draw copy is shared by every renderer of one mesh asset and goes with the asset: nothing
// keeps it once the engine that loaded the mesh has let the mesh go.
TEST(MeshData, DrawCopyIsSharedAndEndsWithItsMesh) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->indices = {0, 1, 2};
  std::shared_ptr<const engine::MeshData> copy = engine::MeshDataFor(mesh);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy, engine::MeshDataFor(mesh));
  EXPECT_EQ(copy->TriangleCount(), 1u);
  std::weak_ptr<const engine::MeshData> seen = copy;
  std::weak_ptr<const engine::Mesh> seenMesh = mesh;
  copy.reset();
  mesh.reset();
  EXPECT_TRUE(seen.expired());
  EXPECT_TRUE(seenMesh.expired());
}

// Which meshes may skip the faces turned from the eye: only those that close around their inside
// with every piece turned one way; the answer says which way, so mirrored files cull right too.
struct WindingCase {
  const char* name;
  std::function<engine::MeshData()> make;
  engine::Winding expected;
};

class OutsideWindingOf : public testing::TestWithParam<WindingCase> {};

TEST_P(OutsideWindingOf, Mesh) { EXPECT_EQ(engine::OutsideWinding(GetParam().make()), GetParam().expected); }

engine::MeshData Reversed(engine::MeshData m) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) std::swap(m.indices[t + 1], m.indices[t + 2]);
  return m;
}

engine::MeshData Joined(engine::MeshData a, const engine::MeshData& b, glm::vec3 offset) {
  auto base = static_cast<uint32_t>(a.vertices.size());
  for (auto v : b.vertices) {
    v.position += offset;
    a.vertices.push_back(v);
  }
  for (uint32_t i : b.indices) a.indices.push_back(base + i);
  return a;
}

engine::MeshData Box() { return engine::BuildPrimitive(PrimitiveType::Box); }

using engine::Winding;
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideWindingOf,
    testing::Values(
        WindingCase{"Box", Box, Winding::Clockwise},
        WindingCase{"BoxTurnedInside", [] { return Reversed(Box()); }, Winding::CounterClockwise},
        // Round shapes meet themselves at a seam and shrink to a point at their poles.
        WindingCase{"Sphere", [] { return engine::BuildPrimitive(PrimitiveType::Sphere); }, Winding::Clockwise},
        WindingCase{"CoarseSphere", [] { return *engine::CoarserMesh(&PrimitiveMesh(PrimitiveType::Sphere)); },
                    Winding::Clockwise},
        WindingCase{"Cylinder", [] { return engine::BuildPrimitive(PrimitiveType::Cylinder); }, Winding::Clockwise},
        WindingCase{"Capsule", [] { return engine::BuildPrimitive(PrimitiveType::Capsule, 8); }, Winding::Clockwise},
        WindingCase{"Plane", [] { return engine::BuildPrimitive(PrimitiveType::Plane); }, Winding::Open},
        WindingCase{"BoxWithoutALid",
                    [] {
                      auto m = Box();
                      m.indices.resize(m.indices.size() - 6);
                      return m;
                    },
                    Winding::Open},
        WindingCase{"BoxWithOneFaceTurned",
                    [] {
                      auto m = Box();
                      std::swap(m.indices[1], m.indices[2]);
                      std::swap(m.indices[4], m.indices[5]);
                      return m;
                    },
                    Winding::Open},
        WindingCase{"TwoBoxesTurnedApart", [] { return Joined(Box(), Reversed(Box()), {3, 0, 0}); }, Winding::Open},
        WindingCase{"TwoBoxesTurnedAlike", [] { return Joined(Box(), Box(), {3, 0, 0}); }, Winding::Clockwise},
        // A two-sided card is closed but encloses nothing: either face may be the one seen.
        WindingCase{"CardOfTwoFaces",
                    [] {
                      auto m = engine::BuildPrimitive(PrimitiveType::Plane);
                      return Joined(m, Reversed(m), {0, 0, 0});
                    },
                    Winding::Open},
        WindingCase{"IndexOutOfRange",
                    [] {
                      auto m = Box();
                      m.indices[0] = 999;
                      return m;
                    },
                    Winding::Open},
        WindingCase{"NotANumber",
                    [] {
                      auto m = Box();
                      m.vertices[0].position.x = std::nanf("");
                      return m;
                    },
                    Winding::Open}),
    [](const testing::TestParamInfo<WindingCase>& info) { return std::string(info.param.name); });

// The sides of a round primitive's widest ring (its outline seen along its axis).
int SidesOf(const engine::MeshData& m) {
  float widest = 0;
  for (const auto& v : m.vertices) widest = std::max(widest, glm::length(glm::vec2(v.position.x, v.position.z)));
  std::vector<glm::vec3> ring;
  for (const auto& v : m.vertices)
    if (glm::length(glm::vec2(v.position.x, v.position.z)) > widest - 1e-4f &&
        std::none_of(ring.begin(), ring.end(), [&](glm::vec3 p) { return glm::distance(p, v.position) < 1e-4f; }))
      ring.push_back(v.position);
  return static_cast<int>(ring.size()) / (m.BoundsMax().y - m.BoundsMin().y > 1.5f ? 2 : 1);  // cylinders: two rims
}

// However small it is drawn, a round shape's outline strays by under a pixel from the whole
// shape's, and the sides never drop as it grows; other meshes always draw as they are.
TEST(DetailFor, FewestSidesThatKeepTheOutlineWithinAPixel) {
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule}) {
    const auto& whole = PrimitiveMesh(type);
    const auto strays = [](int n) { return 1 - std::cos(glm::pi<float>() / static_cast<float>(n)); };
    const int wholeSides = SidesOf(whole);
    int sides = 0;
    for (float pixels : {0.0f, 3.0f, 9.9f, 10.0f, 24.0f, 200.0f}) {
      const auto& drawn = engine::DetailFor(whole, pixels);
      const int n = SidesOf(drawn);
      EXPECT_LT(pixels * (strays(n) - strays(wholeSides)), 1.0f)
          << "shape " << static_cast<int>(type) << " at " << pixels << " px";
      EXPECT_GE(n, sides) << "shape " << static_cast<int>(type) << " at " << pixels << " px";
      EXPECT_EQ(engine::OutsideWinding(drawn), engine::Winding::Clockwise);
      sides = n;
    }
    EXPECT_EQ(&engine::DetailFor(whole, 10), &whole);
    EXPECT_LE(engine::DetailFor(whole, 0).TriangleCount() * 2, whole.TriangleCount());
    EXPECT_EQ(engine::CoarserMesh(&whole), &engine::DetailFor(whole, 5));
  }
  EXPECT_EQ(SidesOf(PrimitiveMesh(PrimitiveType::Sphere)), 16);
  const auto& box = PrimitiveMesh(PrimitiveType::Box);
  EXPECT_EQ(&engine::DetailFor(box, 1), &box);
}
