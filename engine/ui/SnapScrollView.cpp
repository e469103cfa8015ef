/*
 * Moves a content rectangle sideways so that one of its children is in view, by dragging or by a
 * tween. Arrange gives each live child its place, and the content's x alone tells which panel is
 * nearest. A drag kills the running tween, moves the content directly and announces nearest panels
 * through Select; its end picks a target and hands over to GoToPanel, which announces the choice,
 * then animates or jumps and reports the arrival.
 */
#include "engine/ui/SnapScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SnapScrollView);

void SnapScrollView::Fields(FieldVisitor& v) {
  v("content", content);
  v("startingPanel", startingPanel);
  v("panelSpacing", panelSpacing);
  v("snapDuration", snapDuration);
  v("swipeVelocity", swipeVelocity);
  v("swipeFraction", swipeFraction);
}

int SnapScrollView::PanelCount() const {
  RectTransform* c = content.Get();
  if (!c) return 0;
  int n = 0;
  // Counts live children only, as Arrange does, so panel numbers and positions agree.
  for (const auto& child : c->ChildObjects()) n += child->IsAlive();
  return n;
}

float SnapScrollView::Spacing() {
  if (panelSpacing > 0) return panelSpacing;
  float w = RectTransform::Of(GetGameObject()).Rect().width;
  // Stays above zero even before the view has a width, since NearestPanel divides by it.
  return w > 0 ? w : 1;
}

float SnapScrollView::ContentX() {
  RectTransform* c = content.Get();
  return c ? c->AnchoredPosition().x : 0;
}

void SnapScrollView::SetContentX(float x) {
  if (RectTransform* c = content.Get()) c->SetAnchoredPosition({x, c->AnchoredPosition().y});
}

int SnapScrollView::NearestPanel() {
  int n = PanelCount();
  if (n == 0) return 0;
  // Reverses x = -i * spacing: at spacing 300, x = -430 gives 1.43, so panel 1. The clamp covers
  // content pulled past either end.
  return std::clamp(static_cast<int>(std::lround(-ContentX() / Spacing())), 0, n - 1);
}

void SnapScrollView::Arrange() {
  RectTransform* c = content.Get();
  if (!c) return;
  float spacing = Spacing();
  int n = PanelCount();
  // Called every frame, so it writes positions only when the count or spacing changed. Both start
  // at -1, which lets the first call through.
  if (n == arrangedCount_ && spacing == arrangedSpacing_) return;
  arrangedCount_ = n;
  arrangedSpacing_ = spacing;
  int i = 0;
  for (const auto& child : c->ChildObjects()) {
    if (!child->IsAlive()) continue;
    RectTransform& panel = RectTransform::Of(*child);
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetAnchoredPosition({spacing * static_cast<float>(i++), panel.AnchoredPosition().y});
  }
}

void SnapScrollView::Start() {
  Arrange();
  // A go-to made before the first frame wins over the starting panel.
  if (!wentTo_) GoToPanel(startingPanel, true);
}

void SnapScrollView::Update() { Arrange(); }

void SnapScrollView::OnDisable() {
  // A view hidden mid-snap rests on its target; it is not reported while the view goes away.
  if (snap_.IsActive()) {
    snap_.Kill();
    SetContentX(-Spacing() * static_cast<float>(current_));
    if (GetGameObject().IsAlive()) onPanelSelected.Emit(current_);
  }
  dragging_ = false;
}

void SnapScrollView::Select(int n) {
  if (n == current_) return;
  current_ = n;
  onPanelSelecting.Emit(n);
}

void SnapScrollView::GoToPanel(int n, bool instant) {
  // Places panels added since the last frame before the content moves to one of them.
  Arrange();
  int count = PanelCount();
  n = count == 0 ? 0 : std::clamp(n, 0, count - 1);
  snap_.Kill();
  wentTo_ = true;
  // Set before the signal, so a listener that reads CurrentPanel gets the new panel.
  current_ = n;
  onPanelSelecting.Emit(n);
  float target = -Spacing() * static_cast<float>(n);
  // A jump reports the arrival before this method returns; a tween reports it on completion.
  if (instant || snapDuration <= 0 || !IsActiveAndEnabled() || std::abs(ContentX() - target) < 1e-3f) {
    SetContentX(target);
    onPanelSelected.Emit(n);
    return;
  }
  snap_ = TweenFloat([this] { return ContentX(); }, [this](float x) { SetContentX(x); }, target, snapDuration, this)
              .SetEase(Ease::OutCubic)
              .SetUnscaled()
              .OnComplete([this, n] { onPanelSelected.Emit(n); });
}

void SnapScrollView::OnPointerDown(PointerEventData&) {
  // A finger on a moving carousel stops it where it is.
  if (snap_.IsActive()) snap_.Kill();
}

void SnapScrollView::OnBeginDrag(PointerEventData&) {
  snap_.Kill();
  dragging_ = true;
  // A swipe counts from this panel, not from the one nearest at release.
  dragStartPanel_ = current_;
  dragStartX_ = ContentX();
  velocity_ = 0;
  lastDragTime_ = Time::UnscaledTime();
}

void SnapScrollView::OnDrag(PointerEventData& e) {
  if (!dragging_) return;
  RectTransform* c = content.Get();
  if (!c) return;
  // Converts the pointer's movement into the content's parent units: a delta of 30 at scale 2
  // moves it by 15.
  float scale = c->Parent() ? c->Parent()->LossyScale().x : 1;
  float dx = scale != 0 ? e.delta.x / scale : e.delta.x;
  float spacing = Spacing();
  float lo = -spacing * static_cast<float>(std::max(0, PanelCount() - 1)), hi = 0;
  float x = ContentX() + dx;
  // Past either end the content follows at half speed.
  if (x > hi || x < lo) x = ContentX() + dx * 0.5f;
  SetContentX(x);
  double now = Time::UnscaledTime();
  float dt = static_cast<float>(now - lastDragTime_);
  // The newest sample weighs 60%: 500 followed by 1000 gives 800. Events almost at the same time
  // are left out, as the division would blow up.
  if (dt > 1e-4f) velocity_ = glm::mix(velocity_, dx / dt, 0.6f);
  lastDragTime_ = now;
  Select(NearestPanel());
}

void SnapScrollView::OnEndDrag(PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  // A finger that stopped before lifting is no swipe.
  if (Time::UnscaledTime() - lastDragTime_ > 0.1) velocity_ = 0;
  float moved = ContentX() - dragStartX_;
  int target = NearestPanel();
  // Content moving left (negative velocity) brings the next panel into view.
  if (std::abs(velocity_) >= swipeVelocity) {
    target = dragStartPanel_ + (velocity_ < 0 ? 1 : -1);
  } else if (std::abs(moved) >= Spacing() * swipeFraction && target == dragStartPanel_) {
    target = dragStartPanel_ + (moved < 0 ? 1 : -1);
  }
  // GoToPanel clamps, so a swipe beyond the last panel settles back on it.
  GoToPanel(target);
}

}  // namespace engine
