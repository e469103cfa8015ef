#include "game/ui/framework/UICache.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EnumUtil.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/UIManager.h"

namespace game {

UICache::UICache(UIType type) : uiType(type), addressPrefix(kAddressPrefix) {}

std::string UICache::Address() const { return addressPrefix + EnumUtil::GetName(uiType) + kAddressSuffix; }

void UICache::OpenAny(std::any arg, Callback callback) {
  openArg = std::move(arg);
  UIBase* ui = UI();
  if (!ui) {
    LoadAny(std::move(callback));
    return;
  }
  ui->GetGameObject().SetActive(true);
  if (!opened_) {
    // Made ahead: its first open goes as a first open does.
    opened_ = true;
    ui->OnOpen(uiType, openArg);
    if (callback && UI()) callback(UI());
    return;
  }
  if (callback) callback(ui);
  // The callback may have closed or destroyed the screen; open only what is still there.
  if (UIBase* still = UI()) still->OnOpen(uiType, openArg);
}

void UICache::Prepare() {
  if (UI() || isLoading) return;
  preparing_ = true;
  LoadAny({});
}

void UICache::LoadAny(Callback callback) {
  // A second open while the first load is pending keeps only its argument; the first open
  // during a Prepare keeps its callback too.
  if (isLoading) {
    if (preparing_ && !pendingCallback_) pendingCallback_ = std::move(callback);
    return;
  }
  isLoading = true;
  UIType type = uiType;
  engine::Ref<UIManager> owner(&UIManager::Instance());
  AddressableManager::InstantiateObject(Address(), [owner, type, callback = std::move(callback)](engine::GameObject* go) {
    UIManager* manager = owner.Get();
    if (!manager) {
      if (go) engine::Object::Destroy(go);
      return;
    }
    if (UICache* cache = manager->GetCache(type)) cache->OnLoaded(go, callback);
  });
}

void UICache::OnLoaded(engine::GameObject* object, const Callback& loadCallback) {
  isLoading = false;
  const bool ahead = preparing_ && !isShow_;
  const Callback callback = preparing_ ? std::move(pendingCallback_) : loadCallback;
  preparing_ = false;
  pendingCallback_ = {};
  UIManager& manager = UIManager::Instance();
  UIBase* ui = object ? manager.InitScreen(uiType, *object) : nullptr;
  if (!ui) {
    // Not left "loading and shown": the mask must not stay over the game, and the next open
    // tries the file again.
    engine::Log::Error("ui", "screen ", EnumUtil::GetName(uiType), ": '", Address(), "' ",
                       object ? "has no screen component on its root" : "could not be created",
                       "; not shown, the next open tries again");
    if (object) engine::Object::Destroy(object);
    isShow_ = false;
    isMaskOwner = false;
    manager.RefreshBlackMask();
    return;
  }
  ui_ = ui;
  if (ahead) {
    ui->GetGameObject().SetActive(false);
    engine::Log::Info("ui", "screen ", EnumUtil::GetName(uiType), " created ahead, hidden until opened");
    manager.onScreenCreated.Emit(uiType);
    return;
  }
  opened_ = true;
  ui->GetGameObject().SetActive(true);
  ui->OnOpen(uiType, openArg);
  if (isMaskOwner) TakeBlackMask();
  if (callback && UI()) callback(UI());
  engine::Log::Info("ui", "screen ", EnumUtil::GetName(uiType), " created");
  manager.onScreenCreated.Emit(uiType);
}

void UICache::Close() {
  UIBase* ui = UI();
  if (!ui) {
    engine::Log::Error("ui", "close of screen ", EnumUtil::GetName(uiType), " before it was created");
    return;
  }
  ui->OnClose();
  ui->GetGameObject().SetActive(false);
  isShow_ = false;
}

void UICache::TakeBlackMask() {
  isMaskOwner = true;
  UIBase* ui = UI();
  UIManager* manager = UIManager::TryInstance();
  engine::RawImage* mask = manager ? manager->mBlackMask.Get() : nullptr;
  if (!ui || !mask) return;
  engine::Transform& t = mask->GetTransform();
  if (t.Parent() != &ui->GetTransform()) {
    t.SetParent(&ui->GetTransform(), false);
    engine::RectTransform::Of(mask->GetGameObject()).Stretch();
  }
  t.SetAsFirstSibling();
}

}  // namespace game
