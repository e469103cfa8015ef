#include "engine/physics/ShapeTests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>

namespace engine::physics {
namespace {

float MaxAbs(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// A matrix column as four floats worked on at once (a vector extension GCC and Clang lower to
// the target's own lanes). The boxes of every moved group, a thrown piece turning every step
// among them, are worked out with it each step.
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = uint32_t __attribute__((vector_size(16)));

Lanes LanesOf(const glm::vec4& v) {
  Lanes l;
  std::memcpy(&l, &v, sizeof l);
  return l;
}
Lanes AbsOf(Lanes v) {
  LaneBits bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= 0x7fffffffu;  // the sign bit cleared
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
glm::vec3 Vec3Of(Lanes l) { return {l[0], l[1], l[2]}; }

// Squared distance from a point to a box (zero inside).
float BoxDistance2(const WorldShape& box, const glm::vec3& p) {
  glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
  glm::vec3 outside = glm::max(glm::abs(local) - box.half, glm::vec3(0.0f));
  return glm::dot(outside, outside);
}

bool SphereSphereSwept(const glm::vec3& start, const glm::vec3& motion, const glm::vec3& other, float r) {
  // Closest approach of the segment start..start+motion to `other`.
  glm::vec3 d = other - start;
  float mm = glm::dot(motion, motion);
  float t = mm > 0 ? std::clamp(glm::dot(d, motion) / mm, 0.0f, 1.0f) : 0.0f;
  glm::vec3 gap = start + motion * t - other;
  return glm::dot(gap, gap) <= r * r;
}

// The squared distance to a box along a segment is convex, so a golden-section search finds
// its least value; the search stops as soon as the sphere touches.
bool SphereBoxSwept(const glm::vec3& start, const glm::vec3& motion, float radius, const WorldShape& box) {
  // Most pairs are far apart: the box's bounding sphere rules them out first.
  if (!SphereSphereSwept(start, motion, box.center, radius + glm::length(box.half))) return false;
  const float r2 = radius * radius;
  auto f = [&](float t) { return BoxDistance2(box, start + motion * t); };
  if (f(0) <= r2 || f(1) <= r2) return true;
  constexpr float kInvPhi = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 48; ++i) {
    if (f1 <= r2 || f2 <= r2) return true;
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min(f1, f2) <= r2 * (1 + 1e-5f) + 1e-10f;
}

// Separating axes of two boxes; `a` moves by `motion` ending at its centre. On each axis the
// moments of overlap form one interval; the boxes touch when all intervals share a moment.
bool BoxBox(const WorldShape& a, const glm::vec3& motion, const WorldShape& b) {
  glm::vec3 start = a.center - motion;
  glm::vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = a.axes[i];
  for (int i = 0; i < 3; ++i) axes[n++] = b.axes[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      glm::vec3 c = glm::cross(a.axes[i], b.axes[j]);
      if (glm::dot(c, c) > 1e-10f) axes[n++] = c;
    }
  float t0 = 0, t1 = 1;
  for (int k = 0; k < n; ++k) {
    const glm::vec3& l = axes[k];
    float ra = a.half.x * std::abs(glm::dot(a.axes[0], l)) + a.half.y * std::abs(glm::dot(a.axes[1], l)) +
               a.half.z * std::abs(glm::dot(a.axes[2], l));
    float rb = b.half.x * std::abs(glm::dot(b.axes[0], l)) + b.half.y * std::abs(glm::dot(b.axes[1], l)) +
               b.half.z * std::abs(glm::dot(b.axes[2], l));
    float r = ra + rb;
    float s = glm::dot(b.center - start, l);  // gap at t = 0
    float v = glm::dot(motion, l);            // gap shrinks by v * t
    if (std::abs(v) < 1e-9f) {
      if (std::abs(s) > r) return false;
      continue;
    }
    float e0 = (s - r) / v, e1 = (s + r) / v;
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

WorldShape PlaceShape(const LocalShape& local, const glm::mat4& m) {
  WorldShape s;
  s.kind = local.kind;
  s.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
  glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
  if (local.kind == ShapeKind::Sphere) {
    s.radius = std::abs(local.radius) * MaxAbs(scale);
  } else {
    for (int i = 0; i < 3; ++i) {
      float len = scale[i];
      s.axes[i] = len > 1e-12f ? glm::vec3(m[i]) / len : glm::vec3(i == 0, i == 1, i == 2);
    }
    s.half = glm::abs(local.size) * 0.5f * scale;
  }
  return s;
}

Aabb BoundsOf(const WorldShape& s) {
  if (s.kind == ShapeKind::Sphere) return {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
  glm::vec3 e = glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y + glm::abs(s.axes[2]) * s.half.z;
  return {s.center - e, s.center + e};
}

glm::mat4 InverseOfPlacement(const glm::mat4& m) {
  Lanes m0 = LanesOf(m[0]), m1 = LanesOf(m[1]), m2 = LanesOf(m[2]);
  auto unturned = (m0 == Lanes{1, 0, 0, 0}) & (m1 == Lanes{0, 1, 0, 0}) & (m2 == Lanes{0, 0, 1, 0});
  if (!(unturned[0] & unturned[1] & unturned[2] & unturned[3])) return glm::affineInverse(m);
  glm::mat4 inverse(1.0f);
  inverse[3] = glm::vec4(-glm::vec3(m[3]), 1.0f);
  return inverse;
}

Aabb TransformAabb(const Aabb& box, const glm::mat4& m) {
  Lanes m0 = LanesOf(m[0]), m1 = LanesOf(m[1]), m2 = LanesOf(m[2]);
  // Unturned and unscaled (a road chunk): the box only moves. (The columns' last lanes are 0.)
  auto unturned = (m0 == Lanes{1, 0, 0, 0}) & (m1 == Lanes{0, 1, 0, 0}) & (m2 == Lanes{0, 0, 1, 0});
  if (unturned[0] & unturned[1] & unturned[2] & unturned[3]) return box.Moved(glm::vec3(m[3]));
  glm::vec3 c = (box.min + box.max) * 0.5f;
  glm::vec3 e = (box.max - box.min) * 0.5f;
  // m's last row is (0, 0, 0, 1): the centre needs no w (the fourth lane is not read).
  Lanes wc = LanesOf(m[3]) + m0 * c.x + m1 * c.y + m2 * c.z;
  Lanes we = AbsOf(m0) * e.x + AbsOf(m1) * e.y + AbsOf(m2) * e.z;
  return {Vec3Of(wc - we), Vec3Of(wc + we)};
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
    glm::vec3 d = a.center - b.center;
    float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
  }
  if (a.kind == ShapeKind::Sphere) return BoxDistance2(b, a.center) <= a.radius * a.radius;
  if (b.kind == ShapeKind::Sphere) return BoxDistance2(a, b.center) <= b.radius * b.radius;
  return BoxBox(a, glm::vec3(0.0f), b);
}

bool SweptOverlap(const WorldShape& a, const glm::vec3& motion, const WorldShape& b) {
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box &&
      !SphereSphereSwept(a.center - motion, motion, b.center, glm::length(a.half) + glm::length(b.half)))
    return false;
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere)
    return SphereSphereSwept(a.center - motion, motion, b.center, a.radius + b.radius);
  if (a.kind == ShapeKind::Sphere) return SphereBoxSwept(a.center - motion, motion, a.radius, b);
  if (b.kind == ShapeKind::Sphere) {
    // Seen from the sphere, the box moves the other way.
    return SphereBoxSwept(b.center + motion, -motion, b.radius, a);
  }
  return BoxBox(a, motion, b);
}

glm::vec3 ClosestPoint(const WorldShape& s, const glm::vec3& p) {
  if (s.kind == ShapeKind::Sphere) {
    glm::vec3 d = p - s.center;
    float len2 = glm::dot(d, d);
    if (len2 <= s.radius * s.radius) return p;
    return s.center + d * (s.radius / std::sqrt(len2));
  }
  glm::vec3 local = glm::transpose(s.axes) * (p - s.center);
  return s.center + s.axes * glm::clamp(local, -s.half, s.half);
}

bool RayHitsAabb(const Aabb& box, const glm::vec3& origin, const glm::vec3& invDir, float maxDistance) {
  float t0 = 0, t1 = maxDistance;
  for (int i = 0; i < 3; ++i) {
    float a = (box.min[i] - origin[i]) * invDir[i];
    float b = (box.max[i] - origin[i]) * invDir[i];
    if (std::isnan(a) || std::isnan(b)) {  // ray parallel to and on the slab's edge
      if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
      continue;
    }
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

bool Raycast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
             glm::vec3& normal) {
  if (s.kind == ShapeKind::Sphere) {
    glm::vec3 m = origin - s.center;
    float c = glm::dot(m, m) - s.radius * s.radius;
    if (c <= 0) {
      distance = 0;
      normal = glm::dot(m, m) > 1e-12f ? glm::normalize(m) : -dir;
      return true;
    }
    float b = glm::dot(m, dir);
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = std::max(t, 0.0f);
    normal = glm::normalize(origin + dir * distance - s.center);
    return true;
  }
  glm::mat3 inv = glm::transpose(s.axes);
  glm::vec3 o = inv * (origin - s.center);
  glm::vec3 d = inv * dir;
  float t0 = 0, t1 = maxDistance;
  int enterAxis = -1;
  float enterSign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -s.half[i] || o[i] > s.half[i]) return false;
      continue;
    }
    float a = (-s.half[i] - o[i]) / d[i];
    float b = (s.half[i] - o[i]) / d[i];
    float sign = -1;
    if (a > b) {
      std::swap(a, b);
      sign = 1;
    }
    if (a > t0) {
      t0 = a;
      enterAxis = i;
      enterSign = sign;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  distance = t0;
  if (enterAxis < 0) {
    normal = -dir;  // started inside
  } else {
    glm::vec3 n(0.0f);
    n[enterAxis] = enterSign;
    normal = s.axes * n;
  }
  return true;
}

}  // namespace engine::physics
