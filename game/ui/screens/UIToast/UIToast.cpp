/*
 * Passes toast widgets from a free pool through a waiting queue and back. ShowToast fills a widget
 * and queues it, Update starts the oldest one when the countdown allows, and the widget returns
 * through RecycleItem after its fade.
 */
#include "game/ui/screens/UIToast/UIToast.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/ui/screens/UIToast/UIToastItem.h"

namespace game {

float UIToast::ShowBetween() { return GameManager::Instance().GameConfig().ToastShowBetween; }
float UIToast::ShowTime() { return GameManager::Instance().GameConfig().ToastShowTime; }

void UIToast::Awake() { UIBase::Awake(); }

void UIToast::OnEnable() {
  // The template joins the pool just once; enabling the screen again must not offer it while it
  // may be in use.
  if (!firstEnable_) return;
  firstEnable_ = false;
  if (UIToastItem* item = ui_Toast.Get()) mFreeItems.emplace_back(item);
}

void UIToast::Update() {
  // Keeps falling below zero while idle, so a toast after a quiet spell starts at the next Update.
  mShowCountdown -= engine::Time::UnscaledDeltaTime();
  if (mShowCountdown > 0 || mWaitingItems.empty()) return;
  engine::Ref<UIToastItem> next = mWaitingItems.front();
  mWaitingItems.pop_front();
  if (UIToastItem* item = next.Get()) item->PlayShow();
  mShowCountdown = ShowBetween();
}

void UIToast::ShowToast(const std::string& text) { ShowToast(text, GetTransform().LocalPosition(), nullptr); }

void UIToast::ShowToast(const std::string& text, std::shared_ptr<engine::Sprite> sprite) {
  ShowToast(text, GetTransform().LocalPosition(), std::move(sprite));
}

void UIToast::ShowToast(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite) {
  UIToastItem* item = TakeItem();
  if (!item) return;
  item->Setup(text, position, std::move(sprite));
  mWaitingItems.emplace_back(item);
}

UIToastItem* UIToast::TakeItem() {
  // References whose widget no longer exists are dropped until a live one turns up; only then is
  // the template copied.
  while (!mFreeItems.empty()) {
    engine::Ref<UIToastItem> head = mFreeItems.front();
    mFreeItems.pop_front();
    if (UIToastItem* item = head.Get()) return item;
  }
  UIToastItem* original = ui_Toast.Get();
  if (!original) return nullptr;
  engine::GameObject* copy = engine::AssetLoader::Instantiate(original->GetGameObject(), &GetTransform());
  return copy ? copy->GetComponent<UIToastItem>() : nullptr;
}

void UIToast::RecycleItem(UIToastItem* item) {
  if (!item) return;
  // A widget listed twice could be handed to two notices at once.
  bool idle = std::any_of(mFreeItems.begin(), mFreeItems.end(), [item](const auto& r) { return r.Get() == item; });
  if (!idle) mFreeItems.emplace_back(item);
}

ENGINE_REGISTER_COMPONENT(UIToast);

}  // namespace game
