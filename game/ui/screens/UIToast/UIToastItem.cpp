/*
 * Runs one toast from filling to return. Setup writes the content and leaves the widget invisible
 * in the queue, PlayShow starts the rise and the fade, and the end of the fade gives the widget
 * back to its UIToast. Setup must come before each PlayShow, since it resets the position and
 * stops old tweens.
 */
#include "game/ui/screens/UIToast/UIToastItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/UIToast/UIToast.h"

namespace game {

UIToastItem::UIToastItem() : mNotice(std::make_unique<NoticeItem>()) {}

void UIToastItem::Awake() {
  UIViewBase::Awake();
  auto* group = GetComponent<engine::CanvasGroup>();
  // The fade needs a group to act on, so one is added when the object has none.
  if (!group) group = GetGameObject().AddComponent<engine::CanvasGroup>();
  mCanvasGroup = group;
}

void UIToastItem::Setup(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite) {
  mNotice->text = text;
  mNotice->position = position;
  mNotice->sprite = sprite;
  GetTransform().SetLocalPosition(position);
  if (engine::Image* icon = ui_Icon.Get()) {
    icon->GetGameObject().SetActive(sprite != nullptr);
    if (sprite) {
      icon->SetSprite(sprite);
      // Comes before the label is laid out, because the text's left edge below is computed from
      // the icon's size.
      icon->SetNativeSize();
    }
  }
  if (engine::Text* label = ui_Notices.Get()) {
    label->SetText(text);
    // With an icon the text keeps clear of it; without one it centres on the whole toast.
    auto& box = engine::RectTransform::Of(label->GetGameObject());
    float left = kTextMargin;
    if (engine::Image* icon = ui_Icon.Get(); icon && sprite) {
      auto& iconRect = engine::RectTransform::Of(icon->GetGameObject());
      // An icon at x 20 and 60 wide puts the text at 20 + 60 + 25 = 105; without an icon it starts
      // at 50.
      left = iconRect.AnchoredPosition().x + iconRect.SizeDelta().x + kTextMargin / 2;
    }
    box.SetOffsetMin({left, box.OffsetMin().y});
  }
  // Tweens left from an earlier use would otherwise go on moving or fading the reused widget.
  rise_.Kill();
  fade_.Kill();
  if (engine::CanvasGroup* group = mCanvasGroup.Get()) group->alpha = 0;
}

void UIToastItem::PlayShow() {
  engine::CanvasGroup* group = mCanvasGroup.Get();
  if (!group) return;
  group->alpha = 1;
  auto& rect = engine::RectTransform::Of(GetGameObject());
  // Measured from where Setup placed the toast, so reuse does not add up earlier rises.
  float y = rect.AnchoredPosition().y;
  // The rise follows game time (it halts in a pause); the fade, and so the toast's life, does not.
  rise_ = engine::TweenAnchorPosY(rect, y + kRise, UIToast::ShowTime()).SetEase(engine::Ease::OutQuart);
  fade_ = engine::TweenAlpha(*group, 0, UIToast::ShowTime())
              .SetEase(engine::Ease::InQuart)
              .SetUnscaled()
              .OnComplete([ref = engine::Ref<UIToastItem>(this)] {
                if (UIToastItem* item = ref.Get()) item->OnShowFinished();
              });
}

void UIToastItem::OnShowFinished() {
  // The manager's toast screen is preferred, with the nearest parent UIToast as fallback; with
  // neither, the widget is not pooled.
  UIToast* owner = nullptr;
  if (UIManager* manager = UIManager::TryInstance()) owner = manager->mNoticeUI.Get();
  if (!owner) owner = GetGameObject().GetComponentInParent<UIToast>();
  if (owner) owner->RecycleItem(this);
}

ENGINE_REGISTER_COMPONENT(UIToastItem);

}  // namespace game
