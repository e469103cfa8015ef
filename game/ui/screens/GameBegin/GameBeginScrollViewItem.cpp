/*
 * Fills one carousel cell from a hero row and restyles it as the selection moves. SetData keeps
 * the row, and RefreshLock later takes the id from it, so the lock look belongs to the last row
 * set.
 */
#include "game/ui/screens/GameBegin/GameBeginScrollViewItem.h"

#include "engine/ui/UITweens.h"
#include "game/data/UserInfoManager.h"
#include "game/services/AddressPathConfig.h"
#include "game/services/AddressableManager.h"
#include "game/services/ButtonExtension.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameBeginScrollViewItem);

void GameBeginScrollViewItem::Fields(engine::FieldVisitor& v) {
  v("mIcon", mIcon);
  v("mName", mName);
  v("mLock", mLock);
  v("mSelectFrame", mSelectFrame);
}

void GameBeginScrollViewItem::SetData(const HeroInfoBean& row) {
  mData = row;
  if (engine::Text* name = mName.Get()) name->SetText(row.name);
  if (engine::Image* icon = mIcon.Get())
    AddressableManager::LoadSprite(icon, AddressPathConfig::uiSpritePath + row.source_name + kIconSuffix);
  RefreshLock();
}

void GameBeginScrollViewItem::OnItemSelecet(bool isSelecet) {
  // A fade or scale still running from the previous change would pull the same icon against the
  // new one.
  mFadeTween.Kill();
  mScaleTween.Kill();
  if (engine::GameObject* frame = mSelectFrame.Get()) frame->SetActive(isSelecet);
  // Looked up again on each selection change, so a skin unlocked since SetData loses its badge and
  // grey look here.
  RefreshLock();
  engine::Image* icon = mIcon.Get();
  if (!icon) return;
  mFadeTween = engine::TweenAlpha(*icon, isSelecet ? kSelectedAlpha : kOtherAlpha, kSelectSeconds);
  mScaleTween = engine::TweenScale(icon->GetTransform(), isSelecet ? kSelectedScale : kOtherScale, kSelectSeconds);
}

void GameBeginScrollViewItem::RefreshLock() {
  UserSkinAdInfo* info = nullptr;
  auto key = HeroInfoBean::SkinKeyOf(mData.id);
  // Locked needs a skin key, a record for it and isUnlock false; a hero with no key or no record
  // shows as unlocked.
  bool locked = key && UserInfoManager::Instance().TryGetSkinAdInfo(*key, info) && !info->isUnlock;
  if (engine::GameObject* lock = mLock.Get()) lock->SetActive(locked);
  if (engine::Image* icon = mIcon.Get()) {
    if (locked)
      ButtonExtension::SetGray(icon->GetTransform());
    else
      ButtonExtension::ClearGray(icon->GetTransform());
  }
}

}  // namespace game
