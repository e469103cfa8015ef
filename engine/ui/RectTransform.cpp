/*
 * Computes a rectangle from its anchors, pivot, anchored position and size delta, and writes the
 * outcome to the transform's local position. Reads of the rectangle go through EnsureLayout, which
 * climbs to the topmost rectangle and lays out the chain downwards with LayoutIn; each step stops
 * early if its inputs still match seen_. Setters update the chain, change their fields and lay out
 * this rectangle again. Children are not visited: they pick up the new parent rectangle at their
 * own next layout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_TRANSFORM(RectTransform);

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", anchoredPosition_);
  v("sizeDelta", sizeDelta_);
}

// The cast is repeated only when the parent pointer changes. The result is null for a root and
// under a plain transform.
RectTransform* RectTransform::ParentRect() {
  Transform* p = Parent();
  if (p != cachedParent_) {
    cachedParent_ = p;
    cachedParentRect_ = dynamic_cast<RectTransform*>(p);
  }
  return cachedParentRect_;
}

void RectTransform::EnsureLayout() {
  // The canvas may set this same rectangle while placing itself, and the setters call EnsureLayout
  // again; driving_ stops that from recursing without end.
  if (canvas_ && !driving_) {
    // A root screen canvas places itself over the screen before anything below it is read.
    driving_ = true;
    canvas_->DriveIfScreenRoot();
    driving_ = false;
  }
  RectTransform* p = ParentRect();
  if (p) {
    p->EnsureLayout();
    LayoutIn(p->rect_);
  } else {
    LayoutIn(UIRect{});
  }
}

// The setters bring the chain above up to date before their change and this rectangle after
// it: the parent's rectangle is current then, and the chain is walked once, not twice. A canvas
// may place its own rectangle over the screen, so there the whole step is taken again.
void RectTransform::Relayout() {
  if (canvas_) {
    EnsureLayout();
    return;
  }
  RectTransform* p = ParentRect();
  LayoutIn(p ? p->rect_ : UIRect{});
}

// Entries are matched by object and by transform id, because Of can replace the transform of an
// object that stays in the list, which would leave an outdated pointer here.
const std::vector<RectTransform*>& RectTransform::RectChildren() {
  const auto& children = ChildObjects();
  bool same = children.size() == childKeys_.size();
  for (size_t i = 0; same && i < children.size(); ++i)
    same = children[i].get() == childKeys_[i].object && children[i]->GetTransform().Id() == childKeys_[i].transform;
  if (!same) {
    childKeys_.clear();
    rectChildren_.clear();
    for (const auto& c : children) {
      childKeys_.push_back({c.get(), c->GetTransform().Id()});
      if (auto* r = dynamic_cast<RectTransform*>(&c->GetTransform())) rectChildren_.push_back(r);
    }
  }
  return rectChildren_;
}

void RectTransform::LayoutIn(const UIRect& parentRect) {
  glm::vec2 local(LocalPosition());
  if (laidOut_ && local == appliedLocal_ && anchoredPosition_ == seen_.anchoredPosition && sizeDelta_ == seen_.sizeDelta &&
      anchorMin_ == seen_.anchorMin && anchorMax_ == seen_.anchorMax && pivot_ == seen_.pivot &&
      parentRect == seen_.parent && Parent() == seen_.parentTransform)
    return;
  Inputs in{anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_, parentRect, Parent()};
  // A local position other than the one last written here means that something moved the plain
  // transform. Before the first layout there is nothing to compare with, so the anchored position
  // decides.
  bool movedOutside = laidOut_ && local != appliedLocal_;
  if (laidOut_ && !movedOutside && in == seen_) return;

  glm::vec2 parentSize = parentRect.Size();
  // With a parent 800 wide starting at x = -400, anchors 0.25 to 0.75, pivot 0.25 and size delta
  // 20, the width is 800 * 0.5 + 20 = 420 and the reference is -400 + 800 * 0.375 = -100.
  glm::vec2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  glm::vec2 ref = parentRect.Min() + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  // A move through the plain transform wins, unless the anchored position was also set since.
  if (movedOutside && anchoredPosition_ == seen_.anchoredPosition) {
    // Solves target = ref + anchored position for the position, so the rectangle stays where it
    // was moved: local -70 with ref -100 gives 30. The copy in the inputs must follow, or the next
    // call would see a mismatch and lay out again.
    anchoredPosition_ = local - ref;
    in.anchoredPosition = anchoredPosition_;
  }
  // The pivot is the local origin: width 420 with pivot 0.25 runs from -105 to 315.
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  anchorRef_ = ref;
  glm::vec2 target = ref + anchoredPosition_;
  seen_ = in;
  laidOut_ = true;
  // Remembered so that the next call does not take this write for an outside move. Depth is left
  // as it was.
  appliedLocal_ = target;
  if (target != local) SetLocalPosition({target, LocalPosition().z});
}

glm::vec2 RectTransform::AnchoredPosition() {
  EnsureLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  // Absorbs a pending outside move first. Otherwise, setting the value already held in seen_ would
  // look like no change, and the move would win over it.
  EnsureLayout();
  anchoredPosition_ = v;
  Relayout();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
  EnsureLayout();
  anchorMin_ = v;
  Relayout();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
  EnsureLayout();
  anchorMax_ = v;
  Relayout();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  EnsureLayout();
  anchorMin_ = min;
  anchorMax_ = max;
  Relayout();
}

// The anchored position is kept, so the rectangle itself shifts: at width 100 with both anchors at
// one point, going from pivot 0.5 to 0 moves it right by 50.
void RectTransform::SetPivot(glm::vec2 v) {
  EnsureLayout();
  pivot_ = v;
  Relayout();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  EnsureLayout();
  sizeDelta_ = v;
  Relayout();
}

// With position 10, size delta 100 and pivot 0.25, the lower offset is 10 - 25 = -15 and the upper
// one is 10 + 75 = 85.
glm::vec2 RectTransform::OffsetMin() {
  EnsureLayout();
  return anchoredPosition_ - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() {
  EnsureLayout();
  return anchoredPosition_ + sizeDelta_ * (glm::vec2(1) - pivot_);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
  // Changes size and position together so that the opposite edge stays put. Moving the lower
  // offset from -15 to 5 in that example gives size delta 80 and position 25, and the upper offset
  // is still 25 + 60 = 85.
  glm::vec2 change = v - OffsetMin();
  sizeDelta_ -= change;
  anchoredPosition_ += change * (glm::vec2(1) - pivot_);
  Relayout();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  glm::vec2 change = v - OffsetMax();
  sizeDelta_ += change;
  anchoredPosition_ += change * pivot_;
  Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  EnsureLayout();
  int i = axis == RectAxis::Horizontal ? 0 : 1;
  float parentSize = seen_.parent.Size()[i];
  // Takes off the part that the anchors already span: for size 300 with anchors 0.25 to 0.75 in a
  // parent of 800, the delta is 300 - 400 = -100.
  sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  Relayout();
}

void RectTransform::Stretch() {
  EnsureLayout();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {0, 0};
  anchoredPosition_ = {0, 0};
  Relayout();
}

UIRect RectTransform::Rect() {
  EnsureLayout();
  return rect_;
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() {
  EnsureLayout();
  return LaidOutWorldCorners();
}

const std::array<glm::vec3, 4>& RectTransform::LaidOutWorldCorners() {
  uint64_t version = WorldVersion();
  // A resize can leave the transform untouched, so the rectangle is compared as well as the world
  // version.
  if (version != cornersVersion_ || !(rect_ == cornersRect_)) {
    const glm::mat4& m = LocalToWorld();
    glm::vec2 lo = rect_.Min(), hi = rect_.Max();
    corners_[0] = glm::vec3(m * glm::vec4(lo.x, lo.y, 0, 1));
    corners_[1] = glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1));
    corners_[2] = glm::vec3(m * glm::vec4(hi.x, hi.y, 0, 1));
    corners_[3] = glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1));
    cornersVersion_ = version;
    cornersRect_ = rect_;
  }
  return corners_;
}

bool RectTransform::ContainsWorldPoint(glm::vec2 p) {
  EnsureLayout();
  return LaidOutContains(p);
}

bool RectTransform::LaidOutContains(glm::vec2 p) {
  const auto& c = LaidOutWorldCorners();
  // Inside a convex quad when the point is on the same side of all four edges.
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    glm::vec2 a(c[static_cast<size_t>(i)]), b(c[static_cast<size_t>((i + 1) % 4)]);
    // Corners run clockwise, so inside points give negative values, or positive ones if the
    // rectangle is mirrored. A point on an edge gives zero, counts for neither side and is still
    // inside.
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (cross > 0) ++positive;
    if (cross < 0) ++negative;
  }
  if (positive && negative) return false;
  // A zero-size rectangle contains nothing.
  return positive || negative;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 p) {
  EnsureLayout();
  return glm::vec2(InverseTransformPoint(glm::vec3(p, 0)));
}

glm::vec3 RectTransform::ConvertPoint(Transform& from, glm::vec3 point, Transform& to) {
  // Layout writes local positions, so both ends must be current before their matrices are used.
  if (auto* r = dynamic_cast<RectTransform*>(&from)) r->EnsureLayout();
  if (auto* r = dynamic_cast<RectTransform*>(&to)) r->EnsureLayout();
  return to.InverseTransformPoint(from.TransformPoint(point));
}

glm::vec3 RectTransform::LocalPointOf(Transform& space, Transform& target) {
  return ConvertPoint(target, glm::vec3(0), space);
}

// May replace the object's transform, so fetch any Transform reference taken earlier again after
// this call.
RectTransform& RectTransform::Of(GameObject& go) {
  if (auto* r = dynamic_cast<RectTransform*>(&go.GetTransform())) return *r;
  return static_cast<RectTransform&>(*go.ReplaceTransform(std::make_unique<RectTransform>()));
}

}  // namespace engine
