/*
 * Declares a reusable toast whose content is replaced by Setup before every showing, while its
 * widgets and canvas group stay the same.
 */
#pragma once
// One toast widget: a text with an optional icon that rises and fades. Pooled by UIToast.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIViewBase.h"
#include "game/ui/screens/UIToast/NoticeItem.h"


namespace game {

class UIToastItem : public UIViewBase {
  ENGINE_COMPONENT(UIToastItem)
  ENGINE_WIDGETS(ui_Icon, ui_Notices)
 public:
  static constexpr float kRise = 100;
  // Left inset of a text without an icon; half of it is the gap after an icon.
  static constexpr float kTextMargin = 50;

  UIToastItem();

  engine::Ref<engine::Image> ui_Icon;
  engine::Ref<engine::Text> ui_Notices;
  // Its alpha fades icon and text together.
  engine::Ref<engine::CanvasGroup> mCanvasGroup;
  std::unique_ptr<NoticeItem> mNotice;

  void Setup(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite);
  void PlayShow();
  void OnShowFinished();

 protected:
  void Awake() override;

 private:
  // Kept as members so that Setup can stop both before the widget is reused.
  engine::Tween rise_;
  engine::Tween fade_;
};

}  // namespace game
