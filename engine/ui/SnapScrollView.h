#pragma once
// A horizontal carousel of panels that snaps to one panel at a time. The children of `content`
// are the panels, laid side by side `panelSpacing` apart (the view's width when 0); panel i is
// shown when the content sits at -i x spacing. Dragging moves the content; on release a quick
// swipe or a drag past `swipeFraction` of a panel goes one panel on, otherwise it snaps back to
// the nearest, easing out over `snapDuration` seconds of real time.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

class SnapScrollView : public Behaviour, public PointerDownHandler, public BeginDragHandler, public DragHandler, public EndDragHandler {
  ENGINE_COMPONENT(SnapScrollView)
 public:
  void Fields(FieldVisitor& v) override;

  Ref<RectTransform> content;
  int startingPanel = 0;
  float panelSpacing = 0;
  float snapDuration = 0.25f;
  float swipeVelocity = 800;   // reference units per second that count as a swipe
  float swipeFraction = 0.2f;

  int PanelCount() const;
  // The panel the view rests on or is heading to.
  int CurrentPanel() const { return current_; }
  // Snaps to panel n (clamped); `instant` jumps there. Raises onPanelSelecting at once and
  // onPanelSelected when the view arrives, also when n is the current panel.
  void GoToPanel(int n, bool instant = false);
  void NextPanel() { GoToPanel(current_ + 1); }
  void PreviousPanel() { GoToPanel(current_ - 1); }
  bool IsSnapping() const { return snap_.IsActive(); }

  OwnedSignal<SnapScrollView, int> onPanelSelecting;  // the nearest panel changed (while dragging) or a go-to began
  OwnedSignal<SnapScrollView, int> onPanelSelected;   // the view came to rest on a panel

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  float Spacing();
  float ContentX();
  void SetContentX(float x);
  int NearestPanel();
  void Arrange();
  void Select(int n);

  int current_ = 0;
  int arrangedCount_ = -1;
  float arrangedSpacing_ = -1;
  int dragStartPanel_ = 0;
  float dragStartX_ = 0;
  float velocity_ = 0;
  double lastDragTime_ = 0;
  bool dragging_ = false;
  bool wentTo_ = false;
  Tween snap_;
};

}  // namespace engine
