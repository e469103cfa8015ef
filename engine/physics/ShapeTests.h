#pragma once
// World-space collider shapes and the tests the trigger pass and the queries run on them.
// Swept tests treat the motion of one step as a straight translation; that keeps fast, small
// triggers from passing through each other between two steps.
#include <glm/glm.hpp>

namespace engine::physics {

enum class ShapeKind : unsigned char { Sphere, Box };

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
  Aabb Expanded(float d) const { return {min - glm::vec3(d), max + glm::vec3(d)}; }
  Aabb Moved(const glm::vec3& d) const { return {min + d, max + d}; }
  bool operator==(const Aabb& o) const = default;
};

// A shape as the designer sets it on the collider, in the collider's own space.
struct LocalShape {
  ShapeKind kind = ShapeKind::Sphere;
  glm::vec3 center{0.0f};
  float radius = 0.5f;         // sphere
  glm::vec3 size{1.0f};        // box, full edge lengths
};

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  glm::vec3 center{0.0f};
  float radius = 0.0f;         // sphere
  glm::mat3 axes{1.0f};        // box: unit axes as columns
  glm::vec3 half{0.0f};        // box half extents
};

// The shape placed by a collider-to-world matrix (scale taken from its columns; a sphere takes
// the largest).
WorldShape PlaceShape(const LocalShape& local, const glm::mat4& toWorld);
Aabb BoundsOf(const WorldShape& s);
// An axis-aligned box around `box` after `m` maps it.
Aabb TransformAabb(const Aabb& box, const glm::mat4& m);
// The inverse of a collider-to-world matrix (last row 0, 0, 0, 1). A plain move (a road chunk)
// only takes the move back; anything turned or scaled is inverted in full.
glm::mat4 InverseOfPlacement(const glm::mat4& m);

bool Overlap(const WorldShape& a, const WorldShape& b);
// Whether `a`, moving by `motion` to where it is now (so it started at a.center - motion),
// touches the unmoving `b` at some moment of the move.
bool SweptOverlap(const WorldShape& a, const glm::vec3& motion, const WorldShape& b);

glm::vec3 ClosestPoint(const WorldShape& s, const glm::vec3& p);

// Ray from `origin` along unit `dir`; on a hit within maxDistance, the distance and the surface
// normal. A ray starting inside a shape hits it at distance 0.
bool Raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
             glm::vec3& normal);
bool RayHitsAabb(const Aabb& box, const glm::vec3& origin, const glm::vec3& invDir, float maxDistance);

}  // namespace engine::physics
