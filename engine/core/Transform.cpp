/*
 * Keeps a tree of local poses and works out world matrices only when they are read. A local setter
 * stores its value, marks the subtree dirty, stamps the change and then tells the watcher; the
 * next LocalToWorld climbs to the nearest clean ancestor and rebuilds from there. World setters
 * convert their input to the parent's space and end in the local setters. Axes and position are
 * tracked apart, so a plain move redoes only the matrix's last column. Const reads write the
 * cache, so they count as writes between threads.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// The rightmost factor acts first: Z, then X, then Y. QuatToEuler takes a rotation apart in this
// same order, so the two must change together.
glm::quat EulerToQuat(const glm::vec3& deg) {
  glm::vec3 r = glm::radians(deg);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

// fmod keeps the sign, so -90 needs the added turn to become 270. Rounding noise just below zero,
// such as -0.0001, would read as 359.9999; the last step turns it into 0.
float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  if (w >= 359.9995f) w = 0;
  return w;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[c][r]; rotation is Ry * Rx * Rz.
  float sx = -m[2][1];
  // Rounding can carry the sine slightly past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With X beyond about 89.2 degrees either way, Y and Z turn about nearly the same axis and
    // cannot be told apart, so Z is set to 0 and Y takes the whole turn.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Translation, rotation and scale as one matrix, without multiplying three of them.
glm::mat4 PoseToMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
  // Scaling the columns equals multiplying by the scale on the right: scale acts first, then
  // rotation, then translation.
  glm::mat3 r = glm::mat3_cast(q);
  return glm::mat4(glm::vec4(r[0] * s.x, 0), glm::vec4(r[1] * s.y, 0), glm::vec4(r[2] * s.z, 0), glm::vec4(p, 1));
}

// Product of two matrices whose last rows are (0, 0, 0, 1), as every world matrix here is.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat3 a3(a);
  return glm::mat4(glm::vec4(a3 * glm::vec3(b[0]), 0), glm::vec4(a3 * glm::vec3(b[1]), 0),
                   glm::vec4(a3 * glm::vec3(b[2]), 0), glm::vec4(a3 * glm::vec3(b[3]) + glm::vec3(a[3]), 1));
}

}  // namespace

// Raised before use, so axes once worked out have a version of at least 1, and 0 in
// parentAxesSeen_ can stand for no parent.
uint64_t Transform::axesCounter_ = 0;
uint64_t Transform::localCounter_ = 0;
uint64_t Transform::hierarchyVersion_ = 0;
uint64_t Transform::placements_ = 0;
// Starts at 1 because a new transform's epochs are 0; were they equal, StampChange would stop at
// the first ancestor without stamping it.
uint64_t Transform::changeEpoch_ = 1;

Transform::~Transform() { Notify(TransformWatcher::Change::Destroyed); }

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's whole subtree is dirty already
  dirty_ = true;
  if (!cleanBelow_) return;  // no child was read since the last mark: all are dirty still
  // Starts over here; a child sets it again when it works out its matrix from this one.
  cleanBelow_ = false;
  for (auto& child : children_) child->GetTransform().MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
  if (r == localRotation_) return;
  localRotation_ = r;
  axesDirty_ = true;
  MarkDirty();
  StampChange();
  // Comes last, so a watcher that reads the pose or its versions in the callback finds them
  // current.
  NotifyMoved();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  if (PlaceLocal(p, r)) NotifyMoved();
}
// The matrices, LocalVersion and the epochs still move on; only the callback is left out.
void Transform::SetLocalPositionAndRotationUnheard(const glm::vec3& p, const glm::quat& r) { PlaceLocal(p, r); }
bool Transform::PlaceLocal(const glm::vec3& p, const glm::quat& r) {
  if (p == localPosition_ && r == localRotation_) return false;
  localPosition_ = p;
  // Must be compared before the rotation is overwritten. A pure move leaves the axes standing.
  if (r != localRotation_) axesDirty_ = true;
  localRotation_ = r;
  MarkDirty();
  StampChange();
  return true;
}
void Transform::SetLocalScale(const glm::vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  axesDirty_ = true;
  MarkDirty();
  StampChange();
  NotifyMoved();
}

void Transform::Teleport(const glm::vec3& position) {
  SetPosition(position);
  // Raised even when the position was the same already and SetPosition changed nothing.
  placedStamp_ = ++placements_;
}

void Transform::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
  placedStamp_ = ++placements_;
}
// Worked out from the quaternion, so the angles may differ from those set: X 100 reads back as
// about (80, 180, 180), the same turn.
glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

const glm::mat4& Transform::WorkOutWorld() const {
  const glm::mat4* p = nullptr;
  uint64_t parentAxes = 0;
  if (parent_) {
    // Cleans the parent first, and so every ancestor above it. Only then is its axesVersion_
    // current, and a clean transform never sits under a dirty one, which MarkDirty relies on.
    p = &parent_->LocalToWorld();
    parentAxes = parent_->axesVersion_;
    parent_->cleanBelow_ = true;
  }
  dirty_ = false;
  ++worldVersion_;
  if (!axesDirty_ && parentAxes == parentAxesSeen_) {
    // Only moved, here or above (a piece flying under its sliding chunk): the axes stand, and
    // the position comes out as the full product below would give it.
    glm::vec3 t = localPosition_;
    // The parent's axes are the identity here, so its place is simply added: local (2, 0, 3) under
    // a parent at (0, 0, 10) gives (2, 0, 13).
    if (axesKind_ == AxesKind::Offset) {
      t += glm::vec3((*p)[3]);
    } else if (axesKind_ == AxesKind::Product) {
      t = glm::mat3(*p) * localPosition_ + glm::vec3((*p)[3]);
    }
    localToWorld_[3] = glm::vec4(t, 1.0f);
    return localToWorld_;
  }
  axesDirty_ = false;
  parentAxesSeen_ = parentAxes;
  axesVersion_ = ++axesCounter_;
  // The compare is exact. A rotation of (-1, 0, 0, 0) is the same turn but takes the longer path
  // below.
  if (p && localRotation_ == glm::quat(1, 0, 0, 0) && localScale_ == glm::vec3(1.0f)) {
    // Only placed in its parent (a chunk on the road, a coin in its row): the parent's axes,
    // and the parent's matrix applied to the position.
    // Under an unturned parent (a chunk on the road) later moves only add the parent's place.
    bool unturned = parent_->AxesUnturned();
    localToWorld_ = *p;
    localToWorld_[3] = glm::vec4(glm::mat3(*p) * localPosition_ + glm::vec3((*p)[3]), 1.0f);
    axesKind_ = unturned ? AxesKind::Offset : AxesKind::Product;
    // Known without comparing matrices, since the axes are a copy of the parent's.
    axesIdentity_ = unturned ? 1 : 0;
    return localToWorld_;
  }
  glm::mat4 local = PoseToMatrix(localPosition_, localRotation_, localScale_);
  if (!p) {
    localToWorld_ = local;
    axesKind_ = AxesKind::Root;
  } else if (parent_->AxesUnturned()) {  // an unturned, unscaled parent only moves it
    localToWorld_ = local;
    localToWorld_[3] += glm::vec4(glm::vec3((*p)[3]), 0.0f);
    axesKind_ = AxesKind::Offset;
  } else {
    localToWorld_ = AffineProduct(*p, local);
    axesKind_ = AxesKind::Product;
  }
  // Left open until a child asks, so a transform without children never pays for the compare.
  axesIdentity_ = -1;
  return localToWorld_;
}

// Reads localToWorld_ as it stands, so the caller must have worked it out first. A nearly unturned
// matrix counts as turned, which costs only the shortcut.
bool Transform::AxesUnturned() const {
  if (axesIdentity_ < 0) axesIdentity_ = glm::mat3(localToWorld_) == glm::mat3(1.0f) ? 1 : 0;
  return axesIdentity_ > 0;
}

glm::mat4 Transform::WorldToLocal() const { return glm::affineInverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const glm::vec3& p) {
  if (parent_) {
    // Needs a nonzero scale on each axis above, or there is no inverse. Under a parent at (0, 0,
    // 10) scaled by 2, world (0, 0, 14) becomes local (0, 0, 2).
    SetLocalPosition(glm::vec3(glm::affineInverse(parent_->LocalToWorld()) * glm::vec4(p, 1)));
  } else {
    SetLocalPosition(p);
  }
}

// Multiplies local rotations up the chain and reads no matrix, so scale above cannot distort it.
glm::quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const glm::quat& r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  if (parent_) {
    const glm::mat4& m = parent_->LocalToWorld();
    // As SetRotation: a few quaternion products up the chain, not a rotation taken out of a matrix.
    SetLocalPositionAndRotation(glm::vec3(glm::affineInverse(m) * glm::vec4(p, 1)),
                                glm::inverse(parent_->Rotation()) * r);
  } else {
    SetLocalPositionAndRotation(p, r);
  }
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplies per axis and ignores turns between levels, so under an unevenly scaled parent a
// turned child gets only an approximation.
glm::vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

bool Transform::ChainUnturned(bool withSelf) const {
  const glm::quat none(1, 0, 0, 0);
  // The own scale is not checked, because it does not affect how far Translate moves the
  // transform.
  if (withSelf && localRotation_ != none) return false;
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t->localRotation_ != none || t->localScale_ != glm::vec3(1.0f)) return false;
  return true;
}

void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
  // Nothing turned or scaled above (a chunk sliding on the road): the move is the delta as it
  // stands, with the same bits the full working-out below gives, and no matrix is read.
  if (ChainUnturned(relativeTo == Space::Self)) {
    SetLocalPosition(localPosition_ + delta);
    return;
  }
  // Self turns the delta but does not scale it: a length of 1 moves 1 world unit even under a
  // parent scaled by 2.
  glm::vec3 world = relativeTo == Space::World ? delta : Rotation() * delta;
  // A move in the world is the same move in the parent's axes: its own matrix is not needed.
  if (parent_) {
    SetLocalPosition(localPosition_ + glm::inverse(glm::mat3(parent_->LocalToWorld())) * world);
  } else {
    SetLocalPosition(localPosition_ + world);
  }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  glm::quat q = EulerToQuat(eulerDegrees);
  if (relativeTo == Space::Self) {
    // A factor on the right turns about the transform's own axes, one on the left about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 dir = target - Position();
  // A target within a millionth of a unit gives no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // Looking almost straight along the up vector leaves no sideways axis to build from, so Z stands
  // in for it.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  SetRotation(glm::quatLookAtLH(dir, up));
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// A transform counts as a child of itself, which is how SetParent refuses to put one under itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return &children_[static_cast<size_t>(index)]->GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // Takes the first living child of that name and never comes back to try a later one with the
    // same name. "Body/Hand" looks for Body here, then Hand among Body's children.
    for (const auto& c : t->children_)
      if (c->IsAlive() && c->GetName() == name) {
        next = &c->GetTransform();
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : GetGameObject().GetScene()->Roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &GetGameObject()) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  Scene* scene = parent_ ? nullptr : GetGameObject().GetScene();
  auto& list = parent_ ? parent_->children_ : scene->roots_;
  int from = SiblingIndex();
  if (from < 0) return;
  // Out-of-range values land at the ends; SetAsLastSibling counts on this with its huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == from) return;
  auto owned = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  // The index is the place after removal: moving A to 2 in A, B, C, D leaves B, C, D, then gives
  // B, C, A, D.
  list.insert(list.begin() + index, std::move(owned));
  OnTransformChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = GetGameObject();
  if (!self.IsAlive() || parent == parent_) return;
  if (parent && (!parent->GetGameObject().IsAlive() || parent->IsChildOf(*this))) {
    Log::Error("core", "cannot parent '", self.GetName(), "' under '", parent->GetGameObject().GetName(),
               "': it is dead or a descendant");
    return;
  }
  // The world pose is read while the old parent is still linked; afterwards it could not be worked
  // out.
  glm::vec3 worldPos = Position();
  glm::quat worldRot = Rotation();
  glm::vec3 worldScale = LossyScale();
  Scene* scene = self.GetScene();

  StampChange();  // the old chain loses what was below it
  ++hierarchyVersion_;
  std::unique_ptr<GameObject> owned;
  if (parent_) {
    auto& list = parent_->children_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == &self) {
        // Ownership is taken out before the erase, which would otherwise destroy the object.
        owned = std::move(*it);
        list.erase(it);
        break;
      }
    parent_->OnTransformChanged();
  } else if (scene) {
    owned = scene->Detach(&self);
  }
  // A root without a scene has no owner to take it from, so it keeps its place.
  if (!owned) return;

  parent_ = parent;
  if (parent) {
    self.scene_ = nullptr;
    parent->children_.push_back(std::move(owned));
    parent->OnTransformChanged();
  } else {
    scene->Attach(std::move(owned));
  }
  dirty_ = false;  // force the subtree to be marked
  axesDirty_ = true;
  MarkDirty();
  // StampChange walks parent_, so this second call reaches the new ancestors as the first did the
  // old.
  StampChange();
  Notify(TransformWatcher::Change::Reparented);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
    glm::vec3 local = worldScale;
    // World scale 3 under a parent scale of 2 becomes 1.5. Where the parent's scale is nearly 0,
    // the axis keeps the world value instead of dividing by it.
    for (int i = 0; i < 3; ++i)
      if (std::abs(parentScale[i]) > 1e-6f) local[i] = worldScale[i] / parentScale[i];
    SetLocalScale(local);
  }
  std::vector<GameObject*> changed;
  self.UpdateActiveInHierarchy(changed);
  // Runs last, once links and pose are settled, and only after the whole list has been gathered.
  for (GameObject* g : changed) g->SyncLifecycle();
}

}  // namespace engine
