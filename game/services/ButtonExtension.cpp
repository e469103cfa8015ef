/*
 * Splits button input in two: the pointer handlers record presses and clicks and emit the down, up
 * and press-end events, while Update runs the timers that decide between long press, single click
 * and double click. mPressFired links the two sides, since Update sets it and the release and
 * click handlers read it. The scale animation runs beside this and needs an interactable Button;
 * the events do not.
 */
#include "game/services/ButtonExtension.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonExtension);

void ButtonExtension::Fields(engine::FieldVisitor& v) {
  v("pressDurationTime", pressDurationTime);
  v("responseOnceByPress", responseOnceByPress);
  v("doubleClickIntervalTime", doubleClickIntervalTime);
  v("mType", mType);
}

void ButtonExtension::Awake() {
  // The resting scale is read once here; the press animation and OnDisable both return to it.
  mOriginScale = GetTransform().LocalScale();
  mButton = GetComponent<engine::Button>();
}

void ButtonExtension::OnDisable() {
  mIsPressing = false;
  mPressFired = false;
  mPressTimer = 0;
  mClickCount = 0;
  mClickTimer = 0;
  mScaleTween.Kill();
  // Killing the tween can leave the scale part way, so it is put back by hand.
  GetTransform().SetLocalScale(mOriginScale);
}

void ButtonExtension::OnPointerDown(engine::PointerEventData&) {
  mIsPressing = true;
  mPressTimer = 0;
  PlayPressAnim(true);
  OnClickDown.Emit();
}

void ButtonExtension::OnPointerUp(engine::PointerEventData&) {
  mIsPressing = false;
  // mPressFired stays set here because the click that follows the release still has to see it.
  if (mPressFired) OnPressEnd.Emit();
  PlayPressAnim(false);
  OnClickUp.Emit();
}

void ButtonExtension::OnPointerClick(engine::PointerEventData&) {
  // The release that ends a long press is not also a click.
  if (mPressFired) {
    mPressFired = false;
    return;
  }
  ++mClickCount;
}

// Sliding off cancels the press: with mPressFired cleared, the later release emits no OnPressEnd.
void ButtonExtension::OnPointerExit(engine::PointerEventData&) {
  mIsPressing = false;
  mPressFired = false;
}

void ButtonExtension::Update() {
  float dt = engine::Time::UnscaledDeltaTime();
  if (mIsPressing) {
    if (responseOnceByPress && mPressFired) return;
    mPressTimer += dt;
    // The timer is not reset after firing, so onPress repeats each frame until the press ends,
    // unless responseOnceByPress stops it above.
    if (mPressTimer > pressDurationTime) {
      mPressFired = true;
      onPress.Emit();
    }
  }
  if (mClickCount > 0) {
    mClickTimer += dt;
    // The window runs from the first click and later clicks do not extend it. At 0.5 s, clicks at
    // 0 and 0.3 give one onDoubleClick at about 0.5, as three would; a lone click is reported only
    // then.
    if (mClickTimer >= doubleClickIntervalTime) {
      // Count and timer are cleared before emitting, so a handler finds the button ready for a new
      // click.
      int count = mClickCount;
      mClickTimer = 0;
      mClickCount = 0;
      if (count > 1)
        onDoubleClick.Emit();
      else
        onClick.Emit();
    }
  }
}

void ButtonExtension::PlayPressAnim(bool down) {
  if (!mButton || !mButton->IsInteractable()) return;
  mScaleTween.Kill();
  engine::Transform& t = GetTransform();
  // Taken from the resting scale, not the current one, so quick repeated presses do not shrink the
  // button further.
  glm::vec3 pressed = mOriginScale * kPressedScale;
  switch (mType) {
    case ButtonAnimType::None:
      break;
    case ButtonAnimType::Animated:
      if (!down) break;
      mScaleTween = engine::TweenScale(t, pressed, kShrinkTime)
                        .SetEase(engine::Ease::Linear)
                        .SetUnscaled()
                        .OnComplete([this, &t] {
                          mScaleTween = engine::TweenScale(t, mOriginScale, kSpringTime)
                                            .SetEase(engine::Ease::OutElastic)
                                            .SetUnscaled();
                        });
      break;
    // Stays shrunk while held and springs back on release.
    case ButtonAnimType::TouchUpSideDownAnimated:
      mScaleTween = engine::TweenScale(t, down ? pressed : mOriginScale, down ? kShrinkTime : kSpringTime)
                        .SetEase(down ? engine::Ease::Linear : engine::Ease::OutElastic)
                        .SetUnscaled();
      break;
  }
}

void ButtonExtension::SetGray(engine::Transform& root) {
  for (engine::Image* image : root.GetGameObject().GetComponentsInChildren<engine::Image>(false))
    image->material = engine::UIMaterial::Grey;
}

void ButtonExtension::ClearGray(engine::Transform& root) {
  for (engine::Image* image : root.GetGameObject().GetComponentsInChildren<engine::Image>(false))
    image->material = engine::UIMaterial::Default;
}

void ButtonExtension::EnableButton(engine::Button& button) {
  button.SetEnabled(true);
  ClearGray(button.GetTransform());
}

}  // namespace game
