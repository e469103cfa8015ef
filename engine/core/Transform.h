#pragma once
// Position, rotation and scale relative to the parent. Coordinates follow the common engine
// convention: +X right, +Y up, +Z forward (left-handed), angles in degrees, Euler angles applied
// Z, then X, then Y. A transform owns the game objects of its children, in sibling order.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform;

// Told when a transform it watches changes: its own local pose, its parent, or its end. A
// parent's move is not a change of its children (their local poses stay). One watcher per
// transform; the engine's physics is the one. A watcher that reads a transform's pose each step
// anyway (a group's root) need not hear its moves: it says so, and a road chunk sliding every
// frame then costs no call.
class TransformWatcher {
 public:
  enum class Change { Moved, Reparented, Destroyed };
  virtual void OnWatchedChanged(uint32_t slot, Change change) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;
  const char* TypeName() const override { return "Transform"; }

  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  // A set to the value it has is no change: nothing is marked and no watcher is told, so a
  // watcher may take any change it hears of as a move. Inline: a road moves every chunk by it
  // each frame.
  void SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    if (!dirty_) MarkDirty();
    StampChange();
    NotifyMoved();
  }
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);
  // Both at once: one change for the watcher, not two.
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  // The same, not told to the watcher: for the watcher's own writes that it would not heed (the
  // physics moving a body it steps).
  void SetLocalPositionAndRotationUnheard(const glm::vec3& p, const glm::quat& r);
  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& r);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;
  // Both at once, reading the parent once: what the physics writes back each step.
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  const glm::mat4& LocalToWorld() const { return dirty_ ? WorkOutWorld() : localToWorld_; }
  // The world position, for a reader that reads it every step (a sliding road chunk): when
  // only moves happened since the matrix was last worked out, here or on an unturned parent
  // that is worked out, the position as LocalToWorld would give it, without working the matrix
  // out, and the AxesVersion that stands. False when the matrix must be worked out.
  bool PositionOnStandingAxes(glm::vec3& position, uint64_t& axes) const {
    if (!dirty_) {
      position = glm::vec3(localToWorld_[3]);
    } else if (axesDirty_) {
      return false;
    } else if (!parent_) {
      if (parentAxesSeen_ != 0) return false;
      position = localPosition_;
    } else {
      if (parent_->dirty_ || parent_->axesVersion_ != parentAxesSeen_ || axesKind_ != AxesKind::Offset) return false;
      position = localPosition_ + glm::vec3(parent_->localToWorld_[3]);
    }
    axes = axesVersion_;
    return true;
  }
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1)); }
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(WorldToLocal() * glm::vec4(p, 1)); }
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }
  glm::vec3 TransformVector(const glm::vec3& v) const { return glm::vec3(LocalToWorld() * glm::vec4(v, 0)); }

  // Puts the transform somewhere at once (a respawn, a recycled chunk): the physics takes it as
  // placed there, so triggers between the old and the new place are not swept. Every other
  // change of position is motion and is swept.
  void Teleport(const glm::vec3& position);
  void Teleport(const glm::vec3& position, const glm::quat& rotation);
  // Bumped by every Teleport anywhere; PlacedStamp() is the count at this transform's last one.
  static uint64_t Placements() { return placements_; }
  uint64_t PlacedStamp() const { return placedStamp_; }

  void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  // Turns the transform so that its forward axis points at `target`.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  Transform* Parent() const { return parent_; }
  // Re-parents (nullptr makes it a root of its scene). With worldPositionStays the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  bool IsChildOf(const Transform& other) const;

  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // A descendant by a path of names such as "Body/Hand" (children only, not this transform).
  Transform* Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  // Bumped whenever this transform's world matrix changes; lets systems skip unmoved objects.
  uint64_t WorldVersion() const {
    LocalToWorld();
    return worldVersion_;
  }
  // Changes whenever this transform's world axes may have changed: a rotation or scale of its
  // own or of a transform above it, or a new parent. Moves alone leave it, so what is worked out
  // from the axes (an inverse, a world rotation) holds while it does. Unique across transforms.
  uint64_t AxesVersion() const {
    LocalToWorld();
    return axesVersion_;
  }

  // Changes with every change of any transform's parent, and with every transform replaced by
  // one of another type: a reader that walks up a tree keeps its answer while this holds.
  static uint64_t HierarchyVersion() { return hierarchyVersion_; }

  // Changes with every change of this transform's own local pose or of its parent (not with
  // moves above it); unique across transforms, so a reader that keeps what it worked out from a
  // few local poses knows it holds by their versions alone.
  uint64_t LocalVersion() const { return localVersion_; }

  // One watcher at a time; `slot` is handed back with each change. It hears of moves only
  // while it asks to (SetWatcherHearsMoves); reparenting and destruction always.
  void SetWatcher(TransformWatcher* watcher, uint32_t slot, bool hearsMoves = true) {
    watcher_ = watcher;
    watchSlot_ = slot;
    hearsMoves_ = hearsMoves;
  }
  void SetWatcherHearsMoves(bool hears) { hearsMoves_ = hears; }
  bool WatcherHearsMoves() const { return hearsMoves_; }

  // Change stamps, for a reader that keeps what it worked out from world poses (the renderer's
  // mesh groups). ChangeEpoch() is its clock, which it moves on each time it looks. A change of a
  // transform's own pose or parent stamps it with the clock's reading (PoseEpoch), and every
  // transform above it (BelowEpoch) up to the first that has that reading already.
  static uint64_t ChangeEpoch() { return changeEpoch_; }
  static uint64_t NextChangeEpoch() { return ++changeEpoch_; }
  uint64_t PoseEpoch() const { return poseEpoch_; }
  uint64_t BelowEpoch() const { return belowEpoch_; }

  TransformWatcher* Watcher() const { return watcher_; }
  uint32_t WatchSlot() const { return watchSlot_; }

  // Owned children, for the engine's own traversals.
  const std::vector<std::unique_ptr<GameObject>>& ChildObjects() const { return children_; }

 protected:
  // Called when this transform's list of children changes.
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class FrameLoop;
  void MarkDirty();
  const glm::mat4& WorkOutWorld() const;
  // Sets the local pose; false when it already held it.
  bool PlaceLocal(const glm::vec3& p, const glm::quat& r);
  void Notify(TransformWatcher::Change change) {
    if (watcher_) watcher_->OnWatchedChanged(watchSlot_, change);
  }
  void NotifyMoved() {
    if (hearsMoves_ && watcher_) watcher_->OnWatchedChanged(watchSlot_, TransformWatcher::Change::Moved);
  }
  void StampChange() {
    localVersion_ = ++localCounter_;
    const uint64_t e = changeEpoch_;
    poseEpoch_ = e;
    for (Transform* p = parent_; p && p->belowEpoch_ != e; p = p->parent_) p->belowEpoch_ = e;
  }

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  mutable glm::mat4 localToWorld_{1.0f};
  mutable bool dirty_ = true;
  // Some child may hold a clean matrix. A dirty transform's whole subtree is dirty, so moving a
  // chunk whose children nobody has read since its last move does not visit them.
  mutable bool cleanBelow_ = true;
  mutable uint64_t worldVersion_ = 0;
  // The axes of localToWorld_ are worked out again only when they may have changed; a move
  // here or above only works out the position again, the same way the axes' kind did.
  enum class AxesKind : uint8_t { Root, Offset, Product };
  mutable bool axesDirty_ = true;  // own rotation, scale or parent changed
  // Whether the world axes last worked out are unturned and unscaled: 1 or 0, or -1 until a
  // child asks.
  mutable int8_t axesIdentity_ = -1;
  bool AxesUnturned() const;
  // No rotation (its own too, with withSelf) and no scale on the way up to the root.
  bool ChainUnturned(bool withSelf) const;
  mutable AxesKind axesKind_ = AxesKind::Root;
  mutable uint64_t axesVersion_ = 0;
  mutable uint64_t parentAxesSeen_ = 0;  // the parent's AxesVersion our axes were worked out from
  static uint64_t axesCounter_;  // defined once in Transform.cpp: modules share the count
  TransformWatcher* watcher_ = nullptr;
  uint32_t watchSlot_ = 0;
  bool hearsMoves_ = true;
  uint64_t poseEpoch_ = 0;
  uint64_t belowEpoch_ = 0;
  static uint64_t changeEpoch_;  // defined once in Transform.cpp, as the other counts
  uint64_t placedStamp_ = 0;
  static uint64_t placements_;
  static uint64_t localCounter_;  // defined once in Transform.cpp, as the other counts
  static uint64_t hierarchyVersion_;
  uint64_t localVersion_ = ++localCounter_;
};

}  // namespace engine
