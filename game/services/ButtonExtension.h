#pragma once
// Press feedback and timing for a button: a scale bounce on press, a long press (once or every
// frame while held), single versus double click, and down/up events. All timers run on real
// time, so buttons keep working while the game is paused.
#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Signal.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEvents.h"
#include "game/foundation/BaseComponent.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

namespace game {

enum class ButtonAnimType { None, Animated, TouchUpSideDownAnimated };

class ButtonExtension : public BaseComponent,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public engine::PointerClickHandler,
                        public engine::PointerExitHandler {
  ENGINE_COMPONENT(ButtonExtension)
 public:
  static constexpr float kPressedScale = 0.9f;
  static constexpr float kShrinkTime = 0.2f;
  static constexpr float kSpringTime = 0.5f;

  void Fields(engine::FieldVisitor& v) override;

  float pressDurationTime = 1;
  bool responseOnceByPress = false;
  float doubleClickIntervalTime = 0.5f;
  ButtonAnimType mType = ButtonAnimType::None;

  engine::OwnedSignal<ButtonExtension> onDoubleClick;
  engine::OwnedSignal<ButtonExtension> onPress;
  engine::OwnedSignal<ButtonExtension> onClick;
  engine::OwnedSignal<ButtonExtension> OnPressEnd;
  engine::OwnedSignal<ButtonExtension> OnClickDown;
  engine::OwnedSignal<ButtonExtension> OnClickUp;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;

  // Grey look for every image on `root` and its active descendants, and back.
  static void SetGray(engine::Transform& root);
  static void ClearGray(engine::Transform& root);
  static void EnableButton(engine::Button& button);

  bool IsPressing() const { return mIsPressing; }

 protected:
  void Awake() override;
  void Update() override;
  // Hidden or disabled: no finger is on it any more and a pending click is dropped, so it comes
  // back as a button at rest.
  void OnDisable() override;

 private:
  void PlayPressAnim(bool down);

  engine::Tween mScaleTween;
  engine::Button* mButton = nullptr;
  float mClickTimer = 0;
  int mClickCount = 0;
  glm::vec3 mOriginScale{1, 1, 1};
  float mPressTimer = 0;
  bool mIsPressing = false;
  bool mPressFired = false;
};

}  // namespace game

ENGINE_ENUM_NAMES(game::ButtonAnimType, "None", "Animated", "TouchUpSideDownAnimated");
