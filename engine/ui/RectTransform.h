#pragma once
// A transform that is a rectangle placed relative to its parent rectangle.
//
// Anchors (min and max, in the parent's normalised space) say which part of the parent the
// rectangle follows; the pivot is the point of the rectangle that sits at the anchor reference
// plus the anchored position; the size is the anchors' span of the parent plus the size delta.
// The layout is computed lazily: every read validates it against the inputs it was computed from,
// so fields written by a loader, a resized parent or a move through the plain Transform interface
// (tweens, SetParent) are all picked up. A move through Transform keeps its world place: the
// anchored position follows it.
#include <array>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Transform {
 public:
  RectTransform() = default;
  const char* TypeName() const override { return "RectTransform"; }
  void Fields(FieldVisitor& v) override;

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  glm::vec2 AnchoredPosition();
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);

  // Edges relative to the anchors: lower-left and upper-right.
  glm::vec2 OffsetMin();
  glm::vec2 OffsetMax();
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);
  // Sets the size along one axis, keeping the anchors (and the pivot's place).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors (0,0)-(1,1), zero offsets: the rectangle fills its parent.
  void Stretch();

  // The rectangle in its own local space (the pivot is the origin).
  UIRect Rect();
  // The rectangle as last laid out, without checking (for draw passes right after a layout).
  const UIRect& LaidOutRect() const { return rect_; }
  glm::vec2 Size() { return Rect().Size(); }
  // Lower-left, upper-left, upper-right, lower-right, in world space.
  std::array<glm::vec3, 4> WorldCorners();
  // As WorldCorners, trusting the last layout (for passes right after one).
  const std::array<glm::vec3, 4>& LaidOutWorldCorners();
  // True when the world point, projected along this rectangle's normal, lies inside it.
  bool ContainsWorldPoint(glm::vec2 worldPoint);
  // As ContainsWorldPoint, trusting the last layout.
  bool LaidOutContains(glm::vec2 worldPoint);

  // A screen point (pixels) in this rectangle's local space (screen canvases lie in the screen).
  glm::vec2 ScreenToLocal(glm::vec2 screenPoint);

  // `point` of `from`'s local space expressed in `to`'s local space.
  static glm::vec3 ConvertPoint(Transform& from, glm::vec3 point, Transform& to);
  // The world position of `target` in `space`'s local space.
  static glm::vec3 LocalPointOf(Transform& space, Transform& target);

  // Brings this rectangle and its ancestors up to date (reads do this by themselves).
  void EnsureLayout();
  // As EnsureLayout, when the caller knows the parent's rectangle is current.
  void LayoutIn(const UIRect& parentRect);

  // Makes sure the object's transform is a RectTransform and returns it.
  static RectTransform& Of(GameObject& go);

  // The children that are rectangles, in sibling order (checked against the child list on each call).
  const std::vector<RectTransform*>& RectChildren();

  Canvas* CanvasHere() const { return canvas_; }
  CanvasGroup* GroupHere() const { return group_; }
  Graphic* GraphicHere() const { return graphic_; }
  RectMask* MaskHere() const { return mask_; }

 private:
  friend class Canvas;
  friend class CanvasGroup;
  friend class Graphic;
  friend class RectMask;
  friend class UISystem;

  RectTransform* ParentRect();
  // Lays this rectangle out again right after EnsureLayout and a change of its own fields.
  void Relayout();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};

  // What the layout was last computed from, and what it produced.
  struct Inputs {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UIRect parent;
    const Transform* parentTransform;
    bool operator==(const Inputs&) const = default;
  };
  Inputs seen_{};
  bool laidOut_ = false;
  bool driving_ = false;
  glm::vec2 appliedLocal_{0.0f};
  UIRect rect_{};
  glm::vec2 anchorRef_{0.0f};
  const Transform* cachedParent_ = nullptr;
  RectTransform* cachedParentRect_ = nullptr;

  std::array<glm::vec3, 4> corners_{};
  uint64_t cornersVersion_ = ~0ull;
  UIRect cornersRect_{};

  struct ChildEntry {
    const GameObject* object;
    ObjectId transform;
  };
  std::vector<ChildEntry> childKeys_;
  std::vector<RectTransform*> rectChildren_;

  // Components that the UI walks need, kept here so a walk needs no type queries.
  Canvas* canvas_ = nullptr;
  CanvasGroup* group_ = nullptr;
  Graphic* graphic_ = nullptr;
  RectMask* mask_ = nullptr;
};

}  // namespace engine
