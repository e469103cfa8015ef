/*
 * Turns a press or drag along a track into a value between two limits and shows it by moving the
 * anchors of a fill and a handle. The pointer's position becomes a fraction of the track, then a
 * value, and ends in Set, as the public setters do. Set clamps, stores, redraws and emits, in that
 * order.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider);

void Slider::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v("fillRect", fillRect);
  v("handleRect", handleRect);
  v("direction", direction);
  v("minValue", minValue_);
  v("maxValue", maxValue_);
  v("wholeNumbers", wholeNumbers_);
  v("value", value_);
}

// The limits may be given in either order: 10 and 0 still clamp to 0..10. NaN would pass through
// std::clamp, so it becomes the lower limit first. Halves round away from zero, 2.5 to 3.
float Slider::Clamp(float v) const {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float next = Clamp(v);
  bool changed = next != value_;
  value_ = next;
  // Runs even when the value stays the same, because a limit may have moved: value 5 in 0..10 sits
  // at 0.5, but in 0..20 at 0.25.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Emit(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  // Equal limits would divide by zero.
  if (maxValue_ == minValue_) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fields hands out value_ and the limits without passing through Clamp, so they are brought in
  // line here, without notifying listeners.
  Set(value_, false);
}

void Slider::UpdateVisuals() {
  float t = NormalizedValue();
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
    // Only the slider's axis is written; the other keeps its anchors. At t = 0.3 the fill spans 0
    // to 0.3, or 0.7 to 1 when reversed.
    lo[axis] = reversed ? 1 - t : 0;
    hi[axis] = reversed ? 1 : t;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
    lo[axis] = hi[axis] = reversed ? 1 - t : t;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(glm::vec2 screen) {
  RectTransform& r = RectTransform::Of(GetGameObject());
  // The handle's or fill's parent spans the slider's track; the slider itself otherwise.
  RectTransform* track = &r;
  if (RectTransform* h = handleRect.Get(); h && dynamic_cast<RectTransform*>(h->Parent())) {
    track = static_cast<RectTransform*>(h->Parent());
  } else if (RectTransform* f = fillRect.Get(); f && dynamic_cast<RectTransform*>(f->Parent())) {
    track = static_cast<RectTransform*>(f->Parent());
  }
  UIRect rect = track->Rect();
  glm::vec2 local = track->ScreenToLocal(screen);
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  float len = rect.Size()[axis];
  // A track without length gives no fraction, so the value stays.
  if (len <= 0) return;
  // Measured from the track's own edge: on a track from -50 to 50, local 25 gives 0.75.
  float t = (local[axis] - rect.Min()[axis]) / len;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetFromPointer(e.position);
}

}  // namespace engine
