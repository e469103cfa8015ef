#pragma once
// The toast layer: notices queue up and start at least ToastShowBetween seconds apart (real
// time), each rising and fading over ToastShowTime. Widgets are pooled; the template placed in
// the screen is the first one used, and the pool grows whenever no idle widget is left.
#include <deque>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "game/ui/framework/ScreenSlot.h"
#include "game/ui/framework/ToastSink.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/screens/UIToast/UIToastItem.h"

namespace engine {
class Sprite;
}

namespace game {

class UIToast : public UIBase, public ToastSink {
  ENGINE_COMPONENT(UIToast)
  ENGINE_WIDGETS(ui_Toast)
 public:
  engine::Ref<UIToastItem> ui_Toast;
  std::deque<engine::Ref<UIToastItem>> mFreeItems;
  std::deque<engine::Ref<UIToastItem>> mWaitingItems;
  float mShowCountdown = 0;

  void ShowToast(const std::string& text) override;
  void ShowToast(const std::string& text, std::shared_ptr<engine::Sprite> sprite) override;
  void ShowToast(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite) override;

  UIToastItem* TakeItem();
  void RecycleItem(UIToastItem* item);

  // Timing from the tuning asset, read at each use.
  static float ShowBetween();
  static float ShowTime();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool firstEnable_ = true;
};

template <>
struct ScreenClass<UIType::ToastUI> {
  using type = UIToast;
};

}  // namespace game
