#include "engine/render/MeshData.h"

#include "engine/assets/Mesh.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

uint64_t NextMeshId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // Each face seen from outside, corners clockwise (as in the model files).
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  return m;
}

MeshData Plane() {
  MeshData m;
  AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});  // clockwise from above
  return m;
}

// A surface of revolution around Y: `ring(i)` gives the radius and height of ring i and the
// normal's (radial, y) pair; rings run bottom to top.
template <class RingFn>
MeshData Revolve(int rings, int segments, RingFn ring) {
  MeshData m;
  for (int i = 0; i <= rings; ++i) {
    auto [radius, y, nr, ny] = ring(i);
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 dir(std::sin(a), 0, std::cos(a));
      MeshVertex v;
      v.position = dir * radius + glm::vec3(0, y, 0);
      v.normal = glm::normalize(dir * nr + glm::vec3(0, ny, 0));
      v.uv = {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rings)};
      m.vertices.push_back(v);
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = i * stride + s, b = a + 1, c = a + stride, d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

void AddCap(MeshData& m, float y, float radius, int segments, bool up) {
  auto centre = static_cast<uint32_t>(m.vertices.size());
  glm::vec3 n(0, up ? 1 : -1, 0);
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, n,
                          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t a = centre + 1 + s, b = a + 1;
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

MeshData Sphere(int segments) {
  int rings = std::max(segments / 2, 3);
  return Revolve(rings, segments, [&](int i) {
    float t = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings) - glm::half_pi<float>();
    float r = std::cos(t) * 0.5f, y = std::sin(t) * 0.5f;
    return std::tuple{r, y, std::cos(t), std::sin(t)};
  });
}

MeshData Cylinder(int segments) {
  MeshData m = Revolve(1, segments, [](int i) { return std::tuple{0.5f, i == 0 ? -1.0f : 1.0f, 1.0f, 0.0f}; });
  AddCap(m, 1, 0.5f, segments, true);
  AddCap(m, -1, 0.5f, segments, false);
  return m;
}

MeshData Capsule(int segments) {
  // Two half spheres of radius 0.5 joined by a straight part from y -0.5 to 0.5.
  int half = std::max(segments / 4, 2);
  int rings = half * 2 + 1;
  return Revolve(rings, segments, [&](int i) {
    bool top = i > half;
    int k = top ? i - 1 : i;  // ring index within the sphere of 2*half rings
    float t = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(2 * half) - glm::half_pi<float>();
    float r = std::cos(t) * 0.5f, y = std::sin(t) * 0.5f + (top ? 0.5f : -0.5f);
    return std::tuple{r, y, std::cos(t), std::sin(t)};
  });
}

}  // namespace

MeshData::MeshData() : id(NextMeshId()) {}
MeshData::MeshData(const MeshData& other) : vertices(other.vertices), indices(other.indices), id(NextMeshId()) {}
MeshData& MeshData::operator=(const MeshData& other) {
  vertices = other.vertices;
  indices = other.indices;
  ++version;
  return *this;
}

glm::vec3 MeshData::BoundsMin() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 r = vertices[0].position;
  for (const auto& v : vertices) r = glm::min(r, v.position);
  return r;
}

glm::vec3 MeshData::BoundsMax() const {
  if (vertices.empty()) return glm::vec3(0);
  glm::vec3 r = vertices[0].position;
  for (const auto& v : vertices) r = glm::max(r, v.position);
  return r;
}

const MeshData::Box& MeshData::LocalBox() const {
  if (!boxKnown_ || boxVersion_ != version || boxVertices_ != vertices.size()) {
    const glm::vec3 lo = BoundsMin(), hi = BoundsMax();
    box_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    boxVersion_ = version;
    boxVertices_ = vertices.size();
    boxKnown_ = true;
  }
  return box_;
}

std::shared_ptr<const MeshData> MeshDataFor(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return nullptr;
  if (mesh->drawCopy) return std::static_pointer_cast<const MeshData>(mesh->drawCopy);
  auto data = std::make_shared<MeshData>();
  size_t n = mesh->positions.size();
  data->vertices.resize(n);
  for (size_t i = 0; i < n; ++i) {
    MeshVertex& v = data->vertices[i];
    v.position = mesh->positions[i];
    if (i < mesh->normals.size()) v.normal = mesh->normals[i];
    if (i < mesh->uvs.size()) v.uv = mesh->uvs[i];
    if (i < mesh->colors.size()) v.color = mesh->colors[i];
  }
  for (uint32_t i : mesh->indices)
    if (i < n) data->indices.push_back(i);
  data->indices.resize(data->indices.size() / 3 * 3);
  if (mesh->normals.size() != n) {
    // Without normals in the file, each vertex takes the mean of its faces' normals.
    for (auto& v : data->vertices) v.normal = glm::vec3(0);
    for (size_t t = 0; t + 2 < data->indices.size(); t += 3) {
      auto& a = data->vertices[data->indices[t]];
      auto& b = data->vertices[data->indices[t + 1]];
      auto& c = data->vertices[data->indices[t + 2]];
      glm::vec3 fn = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += fn;
      b.normal += fn;
      c.normal += fn;
    }
    for (auto& v : data->vertices) v.normal = glm::length(v.normal) > 0 ? glm::normalize(v.normal) : glm::vec3(0, 1, 0);
  }
  mesh->drawCopy = data;
  return data;
}

Winding OutsideWinding(const MeshData& mesh) {
  const size_t n = mesh.vertices.size();
  if (n < 4 || mesh.indices.size() < 12) return Winding::Open;
  for (uint32_t i : mesh.indices)
    if (i >= n) return Winding::Open;
  for (const MeshVertex& v : mesh.vertices)
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) return Winding::Open;
  // Corners at one place are one vertex (faces keep their own copies for their normals and
  // colours); the grid is fine against the mesh's size, so only seams' rounding merges.
  const glm::vec3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
  const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (!(size > 0.0f)) return Winding::Open;
  const float cell = size * 1e-5f;
  auto cellOf = [&](const glm::vec3& p) {
    const glm::vec3 c = glm::round((p - lo) / cell);
    return (static_cast<uint64_t>(c.x) << 42) ^ (static_cast<uint64_t>(c.y) << 21) ^ static_cast<uint64_t>(c.z);
  };
  std::unordered_map<uint64_t, uint32_t> placeOf;
  placeOf.reserve(n);
  std::vector<uint32_t> place(n);
  for (size_t i = 0; i < n; ++i)
    place[i] = placeOf.emplace(cellOf(mesh.vertices[i].position), static_cast<uint32_t>(placeOf.size())).first->second;

  // Pieces: places joined by a triangle (union-find), each summing the volume it encloses.
  std::vector<uint32_t> root(placeOf.size());
  for (uint32_t i = 0; i < root.size(); ++i) root[i] = i;
  auto find = [&](uint32_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  // +1 per edge run a to b, -1 per run b to a (a < b): a closed surface leaves every edge at 0.
  std::unordered_map<uint64_t, int> balance;
  balance.reserve(mesh.indices.size());
  std::vector<std::pair<uint32_t, double>> volumes;  // (place of a corner, signed volume) per triangle
  volumes.reserve(mesh.indices.size() / 3);
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = place[mesh.indices[t]], b = place[mesh.indices[t + 1]], c = place[mesh.indices[t + 2]];
    if (a == b || b == c || a == c) continue;  // a sliver at a pole or a seam encloses nothing
    for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      const bool forward = u < v;
      balance[forward ? (uint64_t{u} << 32 | v) : (uint64_t{v} << 32 | u)] += forward ? 1 : -1;
    }
    root[find(b)] = find(a);
    root[find(c)] = find(a);
    auto at = [&](size_t k) { return glm::dvec3(mesh.vertices[mesh.indices[k]].position) - glm::dvec3(lo); };
    volumes.emplace_back(a, glm::dot(at(t), glm::cross(at(t + 1), at(t + 2))));
  }
  for (const auto& [edge, count] : balance)
    if (count != 0) return Winding::Open;
  std::unordered_map<uint32_t, double> pieceVolume;
  for (const auto& [corner, volume] : volumes) pieceVolume[find(corner)] += volume;
  // A piece that encloses (next to) nothing is a card of two faces back to back: either side may show.
  const double least = 1e-9 * static_cast<double>(size) * size * size;
  int outward = 0, inward = 0;
  for (const auto& [piece, volume] : pieceVolume) {
    if (volume > least)
      ++outward;
    else if (volume < -least)
      ++inward;
    else
      return Winding::Open;
  }
  if (outward > 0 && inward == 0) return Winding::CounterClockwise;
  if (inward > 0 && outward == 0) return Winding::Clockwise;
  return Winding::Open;
}

MeshData BuildPrimitive(PrimitiveType type, int segments) {
  segments = std::max(segments, 3);
  switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere(segments);
    case PrimitiveType::Cylinder: return Cylinder(segments);
    case PrimitiveType::Capsule: return Capsule(segments);
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::None: break;
  }
  return {};
}

const MeshData& PrimitiveMesh(PrimitiveType type) {
  static const MeshData meshes[] = {
      {},
      BuildPrimitive(PrimitiveType::Box),
      BuildPrimitive(PrimitiveType::Sphere, 16),
      BuildPrimitive(PrimitiveType::Cylinder, 16),
      BuildPrimitive(PrimitiveType::Capsule, 16),
      BuildPrimitive(PrimitiveType::Plane),
  };
  return meshes[static_cast<int>(type)];
}

namespace {

// A polygon of n sides strays from its circle by 1 - cos(pi / n) of the radius: 7.6 % at 8 sides,
// under 0.8 px below 10 px. Six sides would leave a sphere without an equator ring (a quarter off
// seen from above); a step of 12 sides saves few triangles, and each step splits a shape's
// instanced draws into one more call.
struct DetailStep {
  float belowPixels;
  int sides;
};
constexpr DetailStep kDetailSteps[] = {{10, 8}};
constexpr int kCoarserStep = 0;  // the 8 sides CoarserMesh gives

struct RoundDetails {
  PrimitiveType type;
  std::vector<MeshData> steps;  // one per detail step, in its order
};

RoundDetails BuildDetails(PrimitiveType type) {
  RoundDetails d{type, {}};
  for (const DetailStep& step : kDetailSteps) d.steps.push_back(BuildPrimitive(type, step.sides));
  return d;
}

const RoundDetails* DetailsOf(const MeshData& mesh) {
  static const RoundDetails details[] = {BuildDetails(PrimitiveType::Sphere), BuildDetails(PrimitiveType::Cylinder),
                                         BuildDetails(PrimitiveType::Capsule)};
  for (const RoundDetails& d : details)
    if (&mesh == &PrimitiveMesh(d.type)) return &d;
  return nullptr;
}

}  // namespace

const MeshData* CoarserMesh(const MeshData* mesh) {
  const RoundDetails* d = mesh ? DetailsOf(*mesh) : nullptr;
  return d ? &d->steps[kCoarserStep] : nullptr;
}

const MeshData& DetailFor(const MeshData& mesh, float radiusPixels) {
  const RoundDetails* d = DetailsOf(mesh);
  if (!d) return mesh;
  for (size_t i = 0; i < std::size(kDetailSteps); ++i)
    if (radiusPixels < kDetailSteps[i].belowPixels) return d->steps[i];  // NaN: whole
  return mesh;
}

}  // namespace engine
