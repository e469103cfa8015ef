#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Bits.h"
#include "engine/core/FreeSlots.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiAtlas.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

void RenderFrame::Clear() {
  hasCamera = false;
  culledMeshes = 0;
  opaque.clear();
  transparent.clear();
  opaqueRuns.clear();
  transparentRuns.clear();
  particles.clear();
  uiVertices.clear();
  uiBatches.clear();
}

namespace {

// Behind and above the origin, looking down the road: what a scene without a camera shows.
CameraView DefaultView(int width, int height) {
  CameraView v;
  v.position = {0, 5, -7};
  glm::quat look = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0.5f, 6) - v.position), glm::vec3(0, 1, 0));
  glm::mat4 world = glm::translate(glm::mat4(1.0f), v.position) * glm::mat4_cast(look);
  v.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
  float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  v.projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 200.0f);
  return v;
}

// The six planes of a view's box, from its clip matrix: a point p is inside when
// dot(plane.xyz, p) + plane.w >= 0 for every one. A box is tested against four planes at once
// (the last two twice over), each lane summing in the same order as one plane alone would.
struct Frustum {
  using Lanes = float __attribute__((vector_size(16)));
  Lanes x[2], y[2], z[2], w[2], ax[2], ay[2], az[2], aw[2];
  explicit Frustum(const glm::mat4& clip) {
    const glm::mat4 m = glm::transpose(clip);  // rows of the clip matrix
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int k = 0; k < 8; ++k) {
      const glm::vec4& p = planes[k < 6 ? k : k - 2];
      x[k / 4][k % 4] = p.x;
      y[k / 4][k % 4] = p.y;
      z[k / 4][k % 4] = p.z;
      w[k / 4][k % 4] = p.w;
      ax[k / 4][k % 4] = std::abs(p.x);
      ay[k / 4][k % 4] = std::abs(p.y);
      az[k / 4][k % 4] = std::abs(p.z);
      aw[k / 4][k % 4] = std::abs(p.w);
    }
  }
  // Whether a box lies wholly inside, by a margin well past the rounding of this test and of
  // Outside: nothing inside a box that passes is left out by Outside.
  bool Inside(const glm::vec3& c, const glm::vec3& e) const {
    constexpr float kMargin = 1e-5f;  // of the size of the terms; a test rounds to some 1e-7 of it
    const glm::vec3 ac = glm::abs(c);
    for (int h = 0; h < 2; ++h) {
      const Lanes base = x[h] * c.x + y[h] * c.y + z[h] * c.z + w[h];
      const Lanes reach = ax[h] * e.x + ay[h] * e.y + az[h] * e.z;
      const Lanes size = ax[h] * ac.x + ay[h] * ac.y + az[h] * ac.z + aw[h] + reach;
      const auto in = base - reach >= size * kMargin;
#if defined(__SSE__)
      if (__builtin_ia32_movmskps(reinterpret_cast<Lanes>(in)) != 0xF) return false;
#else
      if (!(in[0] && in[1] && in[2] && in[3])) return false;
#endif
    }
    return true;
  }
  // Whether a box (centre, half size, both in world space and axis-aligned) lies wholly outside.
  bool Outside(const glm::vec3& c, const glm::vec3& e) const {
    for (int h = 0; h < 2; ++h) {
      const Lanes d = x[h] * c.x + y[h] * c.y + z[h] * c.z + w[h] + ax[h] * e.x + ay[h] * e.y + az[h] * e.z;
      const auto out = d < 0;
#if defined(__SSE__)
      if (__builtin_ia32_movmskps(reinterpret_cast<Lanes>(out))) return true;
#else
      if (out[0] || out[1] || out[2] || out[3]) return true;
#endif
    }
    return false;
  }
};

// Culling, batching and coarser small shapes are on unless RUNNER_NO_CULLING / RUNNER_NO_BATCHING /
// RUNNER_NO_LOD ask for the A/B comparison.
bool OnUnlessSwitchedOff(const char* variable) {
  const char* off = std::getenv(variable);
  return !(off && *off && *off != '0');
}

// Whether the camera leaves out a layer; layers past the mask's bits are always drawn.
bool Masked(int layer, int32_t mask) { return layer >= 0 && layer < 32 && !((mask >> layer) & 1); }

// Half size of a box after a matrix, still axis-aligned: the matrix's axes scaled by the half size
// (each lane summed in the order the three-vector sum takes).
inline glm::vec3 WorldExtent(const glm::mat4& m, const glm::vec3& extent) {
  using Lanes = float __attribute__((vector_size(16)));
  using Bits = uint32_t __attribute__((vector_size(16)));
  auto column = [&m](int c) {
    Lanes v;
    __builtin_memcpy(&v, &m[c], sizeof v);
    return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & 0x7fffffffu);
  };
  const Lanes sum = column(0) * extent.x + column(1) * extent.y + column(2) * extent.z;
  return {sum[0], sum[1], sum[2]};
}

// A group root's world matrix applied to boxes in its space: a shift for an unturned root (a
// chunk on the road), the box of the turned box otherwise.
struct RootPlace {
  const glm::mat4& m;
  bool shift;
  explicit RootPlace(const glm::mat4& world) : m(world), shift(glm::mat3(world) == glm::mat3(1.0f)) {}
  glm::vec3 Center(const glm::vec3& c) const {
    return shift ? c + glm::vec3(m[3]) : glm::vec3(m * glm::vec4(c, 1.0f));
  }
  glm::vec3 Extent(const glm::vec3& e) const { return shift ? e : WorldExtent(m, e); }
};

// A box kept in a root's space is taken there and back, each way rounded: grown by more than
// that rounding, it never cuts what it holds.
glm::vec3 Padded(const glm::vec3& extent, const glm::vec3& center, const glm::vec3& rootPlace) {
  const float reach = glm::max(glm::max(std::abs(center.x), std::abs(center.y)), std::abs(center.z)) +
                      glm::max(glm::max(std::abs(rootPlace.x), std::abs(rootPlace.y)), std::abs(rootPlace.z));
  return extent + extent * 1e-4f + glm::vec3(reach * 1e-6f + 1e-5f);
}

// The round primitives: the ones with versions of fewer sides (DetailFor).
struct RoundMeshes {
  const MeshData* fine[3];
  RoundMeshes()
      : fine{&PrimitiveMesh(PrimitiveType::Sphere), &PrimitiveMesh(PrimitiveType::Cylinder),
             &PrimitiveMesh(PrimitiveType::Capsule)} {}
  int IndexOf(const MeshData* mesh) const {
    for (int k = 0; k < 3; ++k)
      if (mesh == fine[k]) return k;
    return -1;
  }
};
const RoundMeshes& Round() {
  static const RoundMeshes round;
  return round;
}

// A round primitive whose outline spans only a few pixels draws with fewer sides, as few as keep
// its outline within a pixel of the full one (DetailFor).
struct CoarseTest {
  float pixelsPerUnitAtOne;
  bool orthographic;  // sizes on screen do not shrink with distance
  bool on;
  CoarseTest(const RenderFrame& frame, bool levelOfDetail)
      : pixelsPerUnitAtOne(frame.camera.projection[1][1] * 0.5f * static_cast<float>(frame.height)),
        orthographic(frame.camera.projection[3][3] != 0.0f),
        on(levelOfDetail) {}
  const MeshData* Pick(const MeshData* mesh, const glm::mat4& model, float boxLength, float distance) const {
    const glm::mat3 axes(model);
    const float scale = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    const float radius = scale * boxLength;
    if (!orthographic && distance <= radius) return mesh;  // the eye is at or inside it
    const float pixels = radius * pixelsPerUnitAtOne / (orthographic ? 1.0f : distance);
    return &DetailFor(*mesh, pixels);
  }
};

// What the renderer's table knows of a mesh renderer's mesh (worked out this frame, before any draw).
struct KnownMesh {
  const MeshData* mesh;
  const MeshData::Box& box;
  int round;  // which round primitive, or -1
  float boxLength;
};

// One mesh renderer into the frame's lists, unless (with a frustum) its own box lies wholly
// outside the view or it is wholly clear; a small round primitive takes its coarser mesh.
void GatherMesh(RenderFrame& frame, const MeshRenderer& mr, const KnownMesh& known, const glm::vec3& eye,
                const Frustum* frustum, const CoarseTest& coarse) {
  const glm::mat4& model = mr.GetTransform().LocalToWorld();
  const Material& material = mr.GetMaterial();
  glm::vec4 color = material.color.ToVec4();
  if (color.w <= 0.0f) return;
  if (frustum) {
    const glm::vec3 center = glm::vec3(model * glm::vec4(known.box.center, 1.0f));
    if (frustum->Outside(center, WorldExtent(model, known.box.extent))) {
      ++frame.culledMeshes;
      return;
    }
  }
  const float distance = glm::length(glm::vec3(model[3]) - eye);
  if (material.fadeNearCamera) color.w *= NearFade::Alpha(distance);
  if (color.w <= 0.0f) return;
  const MeshData* mesh = known.mesh;
  if (known.round >= 0 && coarse.on) mesh = coarse.Pick(mesh, model, known.boxLength, distance);
  (color.w < 1.0f ? frame.transparent : frame.opaque)
      .push_back(MeshDraw{mesh, model, color, material.rim.ToVec4(), material.shading, mr.SortingOrder(), distance});
}

}  // namespace

// See-through draws blend in back-to-front order, but only where they cover the same pixels. A
// draw joins the latest run of its mesh and shading when no run after that one overlaps it on
// screen (by the box around it), so the picture is the one the sorted order gives; the list is
// then laid out run by run.
void RenderSystem::GroupSeeThrough(RenderFrame& frame, const std::vector<uint32_t>& order) {
  constexpr size_t kLookBack = 16;  // runs searched for a partner; bounds the cost per draw
  const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
  struct Group {
    const MeshData* mesh;
    Shading shading;
    glm::vec2 lo, hi;  // normalised device coordinates
    size_t firstMember;
  };
  std::vector<Group> groups;
  seeThroughMembers_.clear();  // (group, draw) pairs
  for (size_t i = 0; i < order.size(); ++i) {
    const MeshDraw& d = frame.transparent[order[i]];
    const MeshData::Box& box = d.mesh->LocalBox();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
      const glm::vec4 clip = viewProjection * (d.model * glm::vec4(box.center + sign * box.extent, 1.0f));
      if (clip.w <= 1e-4f) {  // reaches behind the eye: it may cover anything
        lo = glm::vec2(-1e30f);
        hi = glm::vec2(1e30f);
        break;
      }
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      lo = glm::min(lo, ndc);
      hi = glm::max(hi, ndc);
    }
    Group* target = nullptr;
    for (size_t g = groups.size(); g-- > 0 && groups.size() - g <= kLookBack;) {
      Group& candidate = groups[g];
      if (candidate.mesh == d.mesh && candidate.shading == d.shading) {
        target = &candidate;
        break;
      }
      if (lo.x < candidate.hi.x && candidate.lo.x < hi.x && lo.y < candidate.hi.y && candidate.lo.y < hi.y) break;
    }
    if (!target) {
      groups.push_back({d.mesh, d.shading, lo, hi, 0});
      target = &groups.back();
    } else {
      target->lo = glm::min(target->lo, lo);
      target->hi = glm::max(target->hi, hi);
    }
    seeThroughMembers_.emplace_back(static_cast<uint32_t>(target - groups.data()), static_cast<uint32_t>(i));
  }
  // Members in run order, each run's draws in their sorted order.
  std::stable_sort(seeThroughMembers_.begin(), seeThroughMembers_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  seeThroughScratch_.clear();
  for (size_t m = 0; m < seeThroughMembers_.size(); ++m) {
    const uint32_t group = seeThroughMembers_[m].first;
    if (m == 0 || seeThroughMembers_[m - 1].first != group)
      frame.transparentRuns.push_back({static_cast<uint32_t>(m), 0});
    ++frame.transparentRuns.back().count;
    seeThroughScratch_.push_back(frame.transparent[order[seeThroughMembers_[m].second]]);
  }
  frame.transparent.swap(seeThroughScratch_);
}

namespace {
// A float's bits as an unsigned number in the float's own order.
uint32_t OrderedBits(float f) {
  const uint32_t b = BitsAs<uint32_t>(f);
  return (b & 0x80000000u) ? ~b : b | 0x80000000u;
}
}  // namespace

// The lists are sorted as small keys naming their draws, then laid out once. A mesh kind's rank
// orders as its mesh id and shading do. Where ties show (opaque draws without batching, every
// see-through list) the keys compare as their draws would, so the same comparisons on the same
// starting order give the very order the draws themselves would take; opaque runs with batching
// are ordered by distance, and draws of one run at one distance keep their gathered order.
void RenderSystem::SortDraws(RenderFrame& frame) {
  const size_t n = frame.opaque.size();
  // Each draw's kind through a small open table, sized by the kinds the last frame had (some
  // tens at most) and grown when half full.
  size_t slots = std::bit_ceil(std::max<size_t>(64, kinds_.size() * 4));
  kindSlots_.assign(slots, -1);
  kinds_.clear();
  kindOfDraw_.resize(n);
  auto slotOf = [&](const MeshKind& kind) {
    size_t h = static_cast<size_t>((kind.meshId * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(kind.shading)) >> 40) &
               (slots - 1);
    for (;; h = (h + 1) & (slots - 1)) {
      const int32_t k = kindSlots_[h];
      if (k < 0) return h;
      const MeshKind& seen = kinds_[static_cast<size_t>(k)];
      if (seen.meshId == kind.meshId && seen.shading == kind.shading) return h;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const MeshKind kind{frame.opaque[i].mesh->id, static_cast<int>(frame.opaque[i].shading)};
    size_t h = slotOf(kind);
    if (kindSlots_[h] < 0) {
      if ((kinds_.size() + 1) * 2 > slots) {
        slots *= 2;
        kindSlots_.assign(slots, -1);
        for (size_t k = 0; k < kinds_.size(); ++k) kindSlots_[slotOf(kinds_[k])] = static_cast<int32_t>(k);
        h = slotOf(kind);
      }
      kindSlots_[h] = static_cast<int32_t>(kinds_.size());
      kinds_.push_back(kind);
    }
    kindOfDraw_[i] = kindSlots_[h];
  }
  drawOrder_.resize(kinds_.size());
  for (uint32_t k = 0; k < kinds_.size(); ++k) drawOrder_[k] = k;
  std::sort(drawOrder_.begin(), drawOrder_.end(), [this](uint32_t a, uint32_t b) { return kinds_[a] < kinds_[b]; });
  kindRank_.resize(kinds_.size());
  for (uint32_t r = 0; r < drawOrder_.size(); ++r) kindRank_[drawOrder_[r]] = r;

  frame.fillOrder = batching_;
  if (batching_) {
    // Near to far within each run and between runs, so the depth test rejects what is hidden
    // before it is shaded: on a phone (and a software rasteriser) fill is what costs. The runs
    // are filled by counting, in the order the draws came; draws of a run at one distance keep
    // that order (they are one instanced call).
    kindFirst_.assign(kinds_.size() + 1, 0);
    for (size_t i = 0; i < n; ++i) ++kindFirst_[kindRank_[static_cast<size_t>(kindOfDraw_[i])] + 1];
    for (size_t r = 0; r < kinds_.size(); ++r) kindFirst_[r + 1] += kindFirst_[r];
    for (size_t r = 0; r < kinds_.size(); ++r) frame.opaqueRuns.push_back({kindFirst_[r], kindFirst_[r + 1] - kindFirst_[r]});
    orderKeys_.resize(n);
    for (size_t i = 0; i < n; ++i)
      orderKeys_[kindFirst_[kindRank_[static_cast<size_t>(kindOfDraw_[i])]]++] =
          uint64_t{OrderedBits(frame.opaque[i].distance)} << 32 | i;
    for (const MeshRun& run : frame.opaqueRuns)
      std::sort(orderKeys_.begin() + run.first, orderKeys_.begin() + run.first + run.count);
    std::stable_sort(frame.opaqueRuns.begin(), frame.opaqueRuns.end(), [&](const MeshRun& a, const MeshRun& b) {
      return frame.opaque[static_cast<uint32_t>(orderKeys_[a.first])].distance <
             frame.opaque[static_cast<uint32_t>(orderKeys_[b.first])].distance;
    });
  } else {
    // Without batching the kind sort's own handling of ties decides each run's order, as ever.
    orderKeys_.resize(n);
    for (size_t i = 0; i < n; ++i) orderKeys_[i] = uint64_t{kindRank_[static_cast<size_t>(kindOfDraw_[i])]} << 32 | i;
    std::sort(orderKeys_.begin(), orderKeys_.end(), [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      while (j < n && (orderKeys_[j] >> 32) == (orderKeys_[i] >> 32)) ++j;
      frame.opaqueRuns.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i)});
      i = j;
    }
  }
  opaqueScratch_.clear();
  for (size_t p = 0; p < n; ++p) opaqueScratch_.push_back(frame.opaque[static_cast<uint32_t>(orderKeys_[p])]);
  frame.opaque.swap(opaqueScratch_);

  seeThroughKeys_.resize(frame.transparent.size());
  for (size_t i = 0; i < frame.transparent.size(); ++i)
    seeThroughKeys_[i] = {frame.transparent[i].sortingOrder, frame.transparent[i].distance, static_cast<uint32_t>(i)};
  std::sort(seeThroughKeys_.begin(), seeThroughKeys_.end(), [](const SeeThroughKey& a, const SeeThroughKey& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
  drawOrder_.resize(seeThroughKeys_.size());
  for (size_t i = 0; i < seeThroughKeys_.size(); ++i) drawOrder_[i] = seeThroughKeys_[i].draw;
  if (batching_) {
    GroupSeeThrough(frame, drawOrder_);
  } else {
    for (uint32_t i = 0; i < drawOrder_.size(); ++i) frame.transparentRuns.push_back({i, 1});
    seeThroughScratch_.clear();
    for (uint32_t d : drawOrder_) seeThroughScratch_.push_back(frame.transparent[d]);
    frame.transparent.swap(seeThroughScratch_);
  }
}

RenderSystem::RenderSystem()
    : culling_(OnUnlessSwitchedOff("RUNNER_NO_CULLING")),
      batching_(OnUnlessSwitchedOff("RUNNER_NO_BATCHING")),
      levelOfDetail_(OnUnlessSwitchedOff("RUNNER_NO_LOD")) {}

CameraView RenderSystem::ViewOf(const Camera& camera, int width, int height) {
  CameraView v;
  v.view = camera.ViewMatrix();
  float w = camera.rect.z * static_cast<float>(width), h = camera.rect.w * static_cast<float>(height);
  v.projection = camera.ProjectionMatrix(h > 0 ? w / h : 1.0f);
  v.position = camera.GetTransform().Position();
  v.clearColor = camera.backgroundColor;
  v.clearColorBuffer = camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox;
  v.sky = camera.clearFlags == CameraClearFlags::Skybox;
  v.clearDepthBuffer = camera.clearFlags != CameraClearFlags::Nothing;
  v.viewport = camera.rect;
  v.cullingMask = camera.cullingMask;
  return v;
}

void RenderSystem::Register(Renderer& r) {
  if (r.registryIndex_ >= 0) return;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  if (MeshRenderer* mr = r.AsMeshRenderer()) {
    auto i = static_cast<int32_t>(meshes_.size());
    r.meshIndex_ = i;
    meshes_.push_back({mr, -1, -1, r.GetGameObject().GetLayer(), false});
    AddToGroup(i, GroupFor(GroupRootOf(r.GetTransform())));
  }
}

void RenderSystem::Unregister(Renderer& r) {
  if (r.registryIndex_ < 0) return;
  auto i = static_cast<size_t>(r.registryIndex_);
  renderers_[i] = renderers_.back();
  renderers_[i]->registryIndex_ = static_cast<int>(i);
  renderers_.pop_back();
  r.registryIndex_ = -1;
  if (r.meshIndex_ >= 0) {
    const int32_t m = r.meshIndex_;
    RemoveFromGroup(m);
    const auto last = static_cast<int32_t>(meshes_.size() - 1);
    if (m != last) {
      MeshEntry& moved = meshes_[static_cast<size_t>(m)];
      moved = meshes_.back();
      moved.renderer->meshIndex_ = m;
      groups_[static_cast<size_t>(moved.group)].members[static_cast<size_t>(moved.slot)] = m;
    }
    meshes_.pop_back();
    r.meshIndex_ = -1;
  }
}

void RenderSystem::OnLayerChanged(Renderer& r) {
  if (r.meshIndex_ < 0) return;
  meshes_[static_cast<size_t>(r.meshIndex_)].layer = r.GetGameObject().GetLayer();
  MarkStale(r.meshIndex_);  // its group's layer bits
}

void RenderSystem::OnMeshChanged(MeshRenderer& r) {
  if (r.meshIndex_ >= 0) MarkStale(r.meshIndex_);
}

void RenderSystem::MarkStale(int32_t entry) {
  MeshEntry& e = meshes_[static_cast<size_t>(entry)];
  e.stale = true;
  groups_[static_cast<size_t>(e.group)].stale = true;
}

Transform& RenderSystem::GroupRootOf(Transform& t) {
  Transform* root = &t;
  while (root->Parent() && root->Parent()->Parent()) root = root->Parent();
  return *root;
}

int32_t RenderSystem::GroupFor(Transform& root) {
  if (auto it = groupOf_.find(&root); it != groupOf_.end()) return it->second;
  const int32_t gi = ReuseOrGrow(freeGroups_, groups_.size(), [&] { groups_.emplace_back(); });
  MeshGroup& g = groups_[static_cast<size_t>(gi)];
  g = MeshGroup{};
  g.root = &root;
  g.rootRef = &root;
  groupOf_.emplace(&root, gi);
  return gi;
}

// The root's address may have been taken by a newer group's root once it was freed.
void RenderSystem::ForgetRoot(int32_t gi) {
  MeshGroup& g = groups_[static_cast<size_t>(gi)];
  if (auto it = groupOf_.find(g.root); it != groupOf_.end() && it->second == gi) groupOf_.erase(it);
  g.root = nullptr;
}

void RenderSystem::AddToGroup(int32_t entry, int32_t gi) {
  MeshGroup& g = groups_[static_cast<size_t>(gi)];
  MeshEntry& e = meshes_[static_cast<size_t>(entry)];
  e.group = gi;
  e.slot = static_cast<int32_t>(g.members.size());
  e.stale = true;
  g.members.push_back(entry);
  g.stale = true;
}

void RenderSystem::RemoveFromGroup(int32_t entry) {
  MeshEntry& e = meshes_[static_cast<size_t>(entry)];
  MeshGroup& g = groups_[static_cast<size_t>(e.group)];
  const int32_t last = g.members.back();
  g.members[static_cast<size_t>(e.slot)] = last;
  meshes_[static_cast<size_t>(last)].slot = e.slot;
  g.members.pop_back();
  g.stale = true;  // its box may shrink
  if (g.members.empty()) {
    ForgetRoot(e.group);
    g.rootRef.Reset();
    freeGroups_.push_back(e.group);
  }
  e.group = e.slot = -1;
}

// Only groups with a change stamped below their root since they last looked are walked. A member
// moved when its transform or one above it, below the root, changed since then; a member
// reparented away, or one whose root is gone, goes to the group it belongs to now.
void RenderSystem::FindMoved(uint64_t epoch) {
  for (size_t gi = 0; gi < groups_.size(); ++gi) {
    if (groups_[gi].members.empty()) continue;
    const bool rootAlive = groups_[gi].rootRef.Get() != nullptr;
    if (rootAlive && !groups_[gi].unsettled && groups_[gi].root->BelowEpoch() < groups_[gi].epoch) continue;
    if (!rootAlive) ForgetRoot(static_cast<int32_t>(gi));  // no member is below it now
    const uint64_t since = groups_[gi].epoch;
    const bool all = !rootAlive || groups_[gi].unsettled;
    groups_[gi].epoch = epoch;
    for (size_t k = groups_[gi].members.size(); k-- > 0;) {
      const int32_t m = groups_[gi].members[k];
      MeshEntry& e = meshes_[static_cast<size_t>(m)];
      Transform* t = &e.renderer->GetTransform();
      bool moved = all;
      for (Transform* p = t->Parent(); p && p->Parent(); t = p, p = p->Parent()) moved = moved || t->PoseEpoch() >= since;
      if (t != groups_[gi].root) {
        RemoveFromGroup(m);  // swaps an already walked member into k
        AddToGroup(m, GroupFor(*t));
        continue;
      }
      if (moved) {
        e.stale = true;
        groups_[gi].stale = true;
      }
    }
  }
}

// The stale members' boxes worked out again in the root's space, and the group's around them all.
void RenderSystem::BoxGroup(MeshGroup& g, const glm::mat4& rootWorld) {
  const bool shift = glm::mat3(rootWorld) == glm::mat3(1.0f);
  const glm::vec3 rootPlace(rootWorld[3]);
  glm::mat4 inverse(1.0f);
  bool inverted = false;
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  g.countable = 0;
  g.layerBits = 0;
  g.unsettled = false;
  for (int32_t m : g.members) {
    MeshEntry& e = meshes_[static_cast<size_t>(m)];
    if (e.stale) {
      e.stale = false;
      e.unsettled = !e.renderer->MeshSettled();
      const MeshData* mesh = e.renderer->Mesh();
      e.countable = mesh && !mesh->indices.empty();
      e.mesh = mesh;
      if (e.countable) {
        const glm::mat4& model = e.renderer->GetTransform().LocalToWorld();
        const MeshData::Box& box = mesh->LocalBox();
        e.box = box;
        e.round = static_cast<int8_t>(Round().IndexOf(mesh));
        e.boxLength = glm::length(box.extent);
        glm::vec3 center = glm::vec3(model * glm::vec4(box.center, 1.0f));
        glm::vec3 extent = WorldExtent(model, box.extent);
        if (shift) {
          center -= rootPlace;
        } else {
          if (!inverted) inverse = glm::affineInverse(rootWorld);
          inverted = true;
          extent = WorldExtent(inverse, extent);
          center = glm::vec3(inverse * glm::vec4(center, 1.0f));
        }
        e.center = center;
        e.extent = Padded(extent, center, rootPlace);
      }
    }
    g.unsettled = g.unsettled || e.unsettled;
    if (!e.countable) continue;
    ++g.countable;
    if (e.layer >= 0 && e.layer < 32) g.layerBits |= 1u << e.layer;
    lo = glm::min(lo, e.center - e.extent);
    hi = glm::max(hi, e.center + e.extent);
  }
  g.stale = false;
  g.boxed = g.countable > 0;
  if (!g.boxed) return;
  const glm::vec3 center = (lo + hi) * 0.5f;
  const glm::vec3 extent = Padded((hi - lo) * 0.5f, center, rootPlace);
  g.lo = center - extent;
  g.hi = center + extent;
}

int RenderSystem::AddGatherer(int order, Gatherer gatherer) {
  int id = nextGathererId_++;
  gatherers_.push_back({id, order, std::move(gatherer)});
  std::stable_sort(gatherers_.begin(), gatherers_.end(),
                   [](const GathererEntry& a, const GathererEntry& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveGatherer(int id) {
  std::erase_if(gatherers_, [id](const GathererEntry& g) { return g.id == id; });
}

void RenderSystem::Gather(RenderFrame& frame, int width, int height) {
  frame.Clear();
  frame.width = width;
  frame.height = height;

  if (Camera* cam = Camera::Main()) {
    frame.camera = ViewOf(*cam, width, height);
    frame.hasCamera = true;
  } else {
    frame.camera = DefaultView(width, height);
  }

  Lighting& lit = frame.lighting;
  lit = Lighting{};
  if (!settings_.empty()) {
    const RenderSettings* settings = settings_.front();
    lit.ambient = glm::vec3(settings->ambientColor.ToVec4());
    lit.fog = settings->fog;
    lit.fogColor = glm::vec3(settings->fogColor.ToVec4());
    lit.fogStart = settings->fogStart;
    lit.fogEnd = std::max(settings->fogEnd, settings->fogStart + 0.01f);
    lit.skyTop = glm::vec3(settings->skyTopColor.ToVec4());
    lit.skyHorizon = glm::vec3(settings->skyHorizonColor.ToVec4());
  }
  if (!lights_.empty()) {
    const Light* light = lights_.front();
    lit.direction = glm::normalize(light->GetTransform().Forward());
    lit.color = glm::vec3(light->color.ToVec4()) * light->intensity;
  } else {
    lit.color = glm::vec3(0);
  }

  const glm::vec3 eye = frame.camera.position;
  const Frustum frustum(frame.camera.projection * frame.camera.view);
  const int32_t mask = frame.camera.cullingMask;
  const uint32_t hiddenLayers = ~static_cast<uint32_t>(mask);
  FindMoved(Transform::NextChangeEpoch());
  // What may be seen is marked by registry index and gathered in that order, so the lists come
  // out as they would from a walk of every renderer; the kept boxes only ever leave out what its
  // own box leaves out, which decides the rest.
  drawMarks_.assign((renderers_.size() + 63) / 64, 0);
  insideMarks_.assign(drawMarks_.size(), 0);  // wholly inside the view: no test of its own box
  auto mark = [this](const MeshEntry& e, bool inside = false) {
    const auto i = static_cast<size_t>(e.renderer->registryIndex_);
    drawMarks_[i / 64] |= uint64_t{1} << (i % 64);
    if (inside) insideMarks_[i / 64] |= uint64_t{1} << (i % 64);
  };
  for (MeshGroup& g : groups_) {
    if (g.members.empty()) continue;
    const glm::mat4& rootWorld = g.root->LocalToWorld();
    if (g.stale) BoxGroup(g, rootWorld);
    if (!g.boxed) continue;
    if (!culling_) {
      for (int32_t m : g.members)
        if (!Masked(meshes_[static_cast<size_t>(m)].layer, mask)) mark(meshes_[static_cast<size_t>(m)]);
      continue;
    }
    const RootPlace place(rootWorld);
    const glm::vec3 groupCenter = place.Center((g.lo + g.hi) * 0.5f), groupExtent = place.Extent((g.hi - g.lo) * 0.5f);
    if (frustum.Outside(groupCenter, groupExtent)) {
      if (!(g.layerBits & hiddenLayers)) {
        frame.culledMeshes += g.countable;
      } else {
        for (int32_t m : g.members) {
          const MeshEntry& e = meshes_[static_cast<size_t>(m)];
          frame.culledMeshes += e.countable && !Masked(e.layer, mask) ? 1 : 0;
        }
      }
      continue;
    }
    // A box wholly inside the view holds boxes wholly inside it: those need no test of their own.
    const bool groupInside = frustum.Inside(groupCenter, groupExtent);
    for (int32_t m : g.members) {
      const MeshEntry& e = meshes_[static_cast<size_t>(m)];
      if (!e.countable || Masked(e.layer, mask)) continue;
      if (groupInside) {
        mark(e, true);
        continue;
      }
      const glm::vec3 center = place.Center(e.center), extent = place.Extent(e.extent);
      if (frustum.Outside(center, extent)) {
        ++frame.culledMeshes;
        continue;
      }
      mark(e, frustum.Inside(center, extent));
    }
  }
  const CoarseTest coarse(frame, levelOfDetail_);
  for (size_t w = 0; w < drawMarks_.size(); ++w)
    for (uint64_t bits = drawMarks_[w]; bits; bits &= bits - 1) {
      const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      const MeshEntry& e = meshes_[static_cast<size_t>(renderers_[i]->meshIndex_)];
      if (!e.countable) continue;
      const bool inside = (insideMarks_[w] >> (i % 64)) & 1;
      GatherMesh(frame, *e.renderer, {e.mesh, e.box, e.round, e.boxLength}, eye,
                 culling_ && !inside ? &frustum : nullptr, coarse);
    }
  SortDraws(frame);

  if (auto* ui = UISystem::Find()) GatherUi(*ui, frame);

  for (auto& g : gatherers_) g.fn(frame);

  std::stable_sort(frame.particles.begin(), frame.particles.end(), [](const ParticleDraw& a, const ParticleDraw& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.distance > b.distance;
  });
}

// Engine textures carry a slot for the renderer: it holds the cache id, given on first sight.
TextureImage RenderSystem::ImageOf(const Texture* t) {
  TextureImage img;
  if (!t || t->Width() <= 0 || t->Height() <= 0 || t->Pixels().empty()) return img;
  static uint32_t nextId = 1;
  auto* mutableTexture = const_cast<Texture*>(t);
  if (mutableTexture->gpuHandle == 0) mutableTexture->gpuHandle = nextId++;
  img.id = t->gpuHandle;
  img.version = static_cast<uint32_t>(t->gpuVersion);
  img.width = t->Width();
  img.height = t->Height();
  img.rgba = t->Pixels().data();
  return img;
}

namespace {
// Whether the atlas takes both alike: same image, size and kind (new pixels aside).
bool SamePlaceable(const TextureImage& a, const TextureImage& b) {
  return a.id == b.id && a.width == b.width && a.height == b.height && a.smooth == b.smooth &&
         (a.rgba != nullptr) == (b.rgba != nullptr);
}
}  // namespace

bool RenderSystem::CollectUiSources() {
  uiLastSources_.swap(uiSources_);
  uiSources_.clear();
  uiListSources_.resize(uiLists_.size());
  for (size_t i = 0; i < uiLists_.size(); ++i) {
    const UIDrawList& list = uiLists_[i];
    ListSources& named = uiListSources_[i];
    if (named.version != list.version || list.version == 0) {  // what a list names stands while it does
      named.version = list.version;
      named.sources.clear();
      for (const UIDrawCommand& cmd : list.commands) {
        const UiSource key{cmd.texture, cmd.fontAtlas, {}};
        if (cmd.vertexCount >= 4 && std::find(named.sources.rbegin(), named.sources.rend(), key) == named.sources.rend())
          named.sources.push_back(key);
      }
    }
    for (const UiSource& key : named.sources) {
      if (std::find(uiSources_.begin(), uiSources_.end(), key) != uiSources_.end()) continue;
      uiSources_.push_back(key);
      uiSources_.back().image = SourceImage(key.fontAtlas, key.texture);
    }
  }
  // Every image of the frame is packed before any quad takes its place: a page that grows moves
  // the places of what it held.
  if (batching_)
    for (const UiSource& source : uiSources_) {
      if (source.fontAtlas)
        atlas_.Place(source.image, GlyphsChangedSince, source.fontAtlas);
      else
        atlas_.Place(source.image);
    }
  bool same = true;
  for (size_t k = 0; k < uiSources_.size() && same; ++k) {
    const UiSource& source = uiSources_[k];
    auto last = k < uiLastSources_.size() && uiLastSources_[k] == source
                    ? uiLastSources_.begin() + static_cast<std::ptrdiff_t>(k)  // most frames: where it was
                    : std::find(uiLastSources_.begin(), uiLastSources_.end(), source);
    same = last == uiLastSources_.end() || SamePlaceable(last->image, source.image);
  }
  return same;
}

TextureImage RenderSystem::BatchTexture(const UiSource& source, bool atlased) {
  const auto it = std::find(uiSources_.begin(), uiSources_.end(), source);
  const TextureImage image = it != uiSources_.end() ? it->image : SourceImage(source.fontAtlas, source.texture);
  UiAtlas::Placement placement;
  if (atlased && atlas_.Find(image, placement)) return placement.page;
  return image;
}

// A list's commands as runs of triangles in pixels, each with its texture's place in the atlas.
void RenderSystem::MakeUiRuns(const UIDrawList& list, UiListRuns& out, const glm::mat4& viewProjection,
                              glm::vec2 screen) {
  out.version = list.version;
  out.runs.clear();
  out.vertices.clear();
  const bool world = list.renderMode == RenderMode::WorldSpace;
  for (const UIDrawCommand& cmd : list.commands) {
    if (cmd.vertexCount < 4) continue;
    if (cmd.clipped && (cmd.clipRect.width <= 0 || cmd.clipRect.height <= 0)) continue;
    UiRun run;
    run.source = {cmd.texture, cmd.fontAtlas, {}};
    run.key.texture = SourceImage(cmd.fontAtlas, cmd.texture);
    UiAtlas::Placement placement;
    bool atlased = batching_ && atlas_.Find(run.key.texture, placement);
    run.key.material = cmd.material == UIMaterial::Grey ? UiMaterial::Grey : UiMaterial::Default;
    run.key.clipped = cmd.clipped;
    if (cmd.clipped) run.key.clip = {cmd.clipRect.x, cmd.clipRect.y, cmd.clipRect.width, cmd.clipRect.height};
    run.first = static_cast<uint32_t>(out.vertices.size());
    glm::vec2 lo(1e30f), hi(-1e30f);
    const uint32_t end = std::min<uint32_t>(cmd.firstVertex + cmd.vertexCount, static_cast<uint32_t>(list.vertices.size()));
    for (uint32_t q = cmd.firstVertex; q + 3 < end; q += 4) {
      UiVertex v[4];
      bool visible = true;
      for (int k = 0; k < 4; ++k) {
        const UIVertex& src = list.vertices[q + static_cast<uint32_t>(k)];
        glm::vec2 p(src.position);
        if (world) {
          glm::vec4 clip = viewProjection * glm::vec4(src.position, 1.0f);
          if (clip.w <= 1e-5f) visible = false;
          p = (glm::vec2(clip) / std::max(clip.w, 1e-5f) * 0.5f + 0.5f) * screen;
        }
        v[k] = {p, src.uv, src.color};
        // Only texture coordinates inside the image find it in a page (clamping reached no further).
        constexpr float kSlack = 1e-4f;
        atlased = atlased && src.uv.x >= -kSlack && src.uv.y >= -kSlack && src.uv.x <= 1 + kSlack &&
                  src.uv.y <= 1 + kSlack;
      }
      if (!visible) continue;
      for (int k : {0, 1, 2, 2, 3, 0}) out.vertices.push_back(v[k]);
      for (const auto& corner : v) {
        lo = glm::min(lo, corner.position);
        hi = glm::max(hi, corner.position);
      }
    }
    run.count = static_cast<uint32_t>(out.vertices.size()) - run.first;
    if (run.count == 0) continue;
    if (atlased) {
      run.key.texture = placement.page;
      const glm::vec2 offset(placement.uvTransform.x, placement.uvTransform.y);
      const glm::vec2 scale(placement.uvTransform.z, placement.uvTransform.w);
      for (uint32_t k = run.first; k < run.first + run.count; ++k)
        out.vertices[k].uv = offset + out.vertices[k].uv * scale;
    }
    if (run.key.clipped) {  // what the clip hides cannot overlap anything
      lo = glm::max(lo, glm::vec2(run.key.clip));
      hi = glm::min(hi, glm::vec2(run.key.clip) + glm::vec2(run.key.clip.z, run.key.clip.w));
    }
    run.atlased = atlased;
    run.lo = lo;
    run.hi = hi;
    out.runs.push_back(run);
  }
}

// Canvases draw in their sorting order above the 3-D pass. A run of quads joins the latest batch
// with its texture, material and clip when no batch drawn after that one overlaps it, so widgets
// on one atlas draw together even when other widgets sit between them in the hierarchy; the
// picture is the same because only non-overlapping runs change places. World-space canvases are
// projected through the camera here and drawn flat.
void RenderSystem::GatherUi(UISystem& ui, RenderFrame& frame) {
  constexpr size_t kLookBack = 16;  // batches searched for a partner; bounds the cost per run
  ui.BuildDrawLists(uiLists_);
  const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
  const glm::vec2 screen(static_cast<float>(frame.width), static_cast<float>(frame.height));
  const bool sourcesSame = CollectUiSources();
  const bool runsHold = sourcesSame && uiRunsLayouts_ == atlas_.Layouts() && uiRunsBatching_ == batching_;
  const bool viewSame = viewProjection == uiRunsViewProjection_ && screen == uiRunsScreen_;
  bool made = uiRuns_.size() != uiLists_.size();
  uiRuns_.resize(uiLists_.size());
  for (size_t i = 0; i < uiLists_.size(); ++i) {
    const UIDrawList& list = uiLists_[i];
    UiListRuns& runs = uiRuns_[i];
    if (runsHold && runs.version == list.version && (viewSame || list.renderMode != RenderMode::WorldSpace)) continue;
    MakeUiRuns(list, runs, viewProjection, screen);
    made = true;
  }
  uiRunsLayouts_ = atlas_.Layouts();
  uiRunsBatching_ = batching_;
  uiRunsViewProjection_ = viewProjection;
  uiRunsScreen_ = screen;

  if (!made && uiKept_) {
    frame.uiVertices.assign(uiKeptVertices_.begin(), uiKeptVertices_.end());
    frame.uiBatches.assign(uiKeptBatches_.begin(), uiKeptBatches_.end());
    // Pages and images as they stand now: their versions say what a device must send again.
    for (size_t b = 0; b < frame.uiBatches.size(); ++b)
      frame.uiBatches[b].texture = BatchTexture(uiKeptBatchSources_[b].first, uiKeptBatchSources_[b].second);
    return;
  }

  auto sameKey = [](const UiBatch& a, const UiBatch& b) {
    return a.texture.id == b.texture.id && a.material == b.material && a.clipped == b.clipped &&
           (!a.clipped || a.clip == b.clip);
  };
  size_t used = 0;
  for (size_t li = 0; li < uiRuns_.size(); ++li) {
    const std::vector<UiRun>& runs = uiRuns_[li].runs;
    for (size_t ri = 0; ri < runs.size(); ++ri) {
      const UiRun& run = runs[ri];
      PendingUiBatch* target = nullptr;
      for (size_t b = used; b-- > 0 && used - b <= kLookBack;) {
        PendingUiBatch& candidate = uiPending_[b];
        if (sameKey(candidate.key, run.key)) {
          target = &candidate;
          break;
        }
        bool overlaps = run.lo.x < candidate.hi.x && candidate.lo.x < run.hi.x && run.lo.y < candidate.hi.y &&
                        candidate.lo.y < run.hi.y;
        if (overlaps) break;
      }
      if (!target) {
        if (used == uiPending_.size()) uiPending_.emplace_back();
        target = &uiPending_[used++];
        target->key = run.key;
        target->source = run.source;
        target->atlased = run.atlased;
        target->members.clear();
        target->lo = run.lo;
        target->hi = run.hi;
      } else {
        target->lo = glm::min(target->lo, run.lo);
        target->hi = glm::max(target->hi, run.hi);
      }
      target->members.emplace_back(static_cast<uint32_t>(li), static_cast<uint32_t>(ri));
    }
  }
  uiKeptBatchSources_.clear();
  for (size_t b = 0; b < used; ++b) {
    const PendingUiBatch& pending = uiPending_[b];
    UiBatch batch = pending.key;
    batch.texture = BatchTexture(pending.source, pending.atlased);
    batch.firstVertex = static_cast<uint32_t>(frame.uiVertices.size());
    for (const auto& [li, ri] : pending.members) {
      const UiListRuns& runs = uiRuns_[li];
      const UiRun& run = runs.runs[ri];
      frame.uiVertices.insert(frame.uiVertices.end(), runs.vertices.begin() + run.first,
                              runs.vertices.begin() + run.first + run.count);
    }
    batch.vertexCount = static_cast<uint32_t>(frame.uiVertices.size()) - batch.firstVertex;
    frame.uiBatches.push_back(batch);
    uiKeptBatchSources_.emplace_back(pending.source, pending.atlased);
  }
  uiKeptVertices_.assign(frame.uiVertices.begin(), frame.uiVertices.end());
  uiKeptBatches_.assign(frame.uiBatches.begin(), frame.uiBatches.end());
  uiKept_ = true;
}

bool RenderSystem::GlyphsChangedSince(const void* page, uint32_t version, glm::ivec4& bounds) {
  const GlyphAtlas* atlas = GlyphAtlas::FindLive(page);
  return atlas && atlas->ChangedSince(version, bounds);
}

TextureImage RenderSystem::FontAtlasImage(const void* page) {
  const GlyphAtlas* atlas = GlyphAtlas::FindLive(page);
  return atlas ? atlas->Image() : TextureImage{};
}

// Particle textures are named by address; each is loaded once (a missing one is logged once by
// the loader and draws the built-in dot from then on).
TextureImage RenderSystem::ParticleTexture(const std::string& address) {
  if (address.empty()) return {};
  auto it = particleTextures_.find(address);
  if (it == particleTextures_.end())
    it = particleTextures_.emplace(address, Engine::Current().System<AssetLoader>().LoadNow<Texture>(address)).first;
  return ImageOf(it->second.get());
}

void RenderSystem::OnRender() {
  if (!backend_) return;
  Gather(frame_, Screen::Width(), Screen::Height());
  ScreenRect viewport = Screen::GameViewport();
  frame_.originX = viewport.x;
  frame_.originY = viewport.y;
  stats_.Clear();
  backend_->Draw(frame_, stats_);
  atlas_.EndFrame();
}

}  // namespace engine
