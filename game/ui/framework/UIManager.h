#pragma once
// Owner of every screen. Each UIType has one cache; a screen is created from its file on the
// first open (by address "UI/Screens/<type name>.prefab"), then only shown and hidden, never
// destroyed. Screens sort by type × 100 above the manager's own canvas; a dimming mask lies just
// behind the highest open popup (types whose display text holds the popup marker) and catches
// the touches meant for the screens below it. The screens others reach by field (mGameBegin,
// mUICoinFly, mNoticeUI) read as their own class only where their headers are included, so the
// framework depends on no screen.
#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/SingleBehaviour.h"
#include "game/ui/framework/ScreenSlot.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIType.h"

namespace engine {
class Camera;
class RawImage;
class RectTransform;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class ToastSink;

class UIManager : public SingleBehaviour<UIManager> {
  ENGINE_COMPONENT(UIManager)
 public:
  static inline const std::string kUICameraName = "UICamera";
  static inline const std::string kBlackMaskName = "BlackMask";
  static inline const std::string kSortingLayer = "UI";
  static constexpr const char* kTimeFormat = "%04d:%02d:%02d:%02d:%02d:%02d";

  engine::Ref<engine::Camera> mUICamera;
  engine::Ref<engine::RawImage> mBlackMask;
  ScreenSlot<UIType::GameBegin> mGameBegin;
  ScreenSlot<UIType::GameCoinFly> mUICoinFly;
  ScreenSlot<UIType::ToastUI> mNoticeUI;
  std::map<UIType, std::unique_ptr<UICache>> mCacheDict;
  engine::RectTransform* mRootRect = nullptr;

  template <class T>
  void OpenUI(UIType type, std::any arg, std::function<void(T*)> callback) {
    UICache* cache = GetCache(type);
    if (!cache) {
      LogMissingCache(type);
      return;
    }
    cache->Open<T>(std::move(arg), std::move(callback));
    cache->SetIsShow(true);
    RefreshBlackMask();
  }
  void OpenUI(UIType type, std::any arg = {}) { OpenUI<UIBase>(type, std::move(arg), {}); }

  // Makes the screens of `types` ahead of their first open, hidden, so that opening one later
  // costs only the open. One at a time, each when no load is in flight: what the player waits
  // for loads first, and no frame makes more than one screen.
  void PrepareUI(std::initializer_list<UIType> types);

  void CloseUI(UIType type);
  bool TryCloseUIWithAnim(UIType type);
  UICache* GetCache(UIType type);

  static inline const std::string kSaveFailedText = "progress could not be saved";

  void ShowToast(const std::string& text);
  void ShowToast(const std::string& text, std::shared_ptr<engine::Sprite> sprite);
  void ShowToast(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite);

  void SetRenderMode(engine::RenderMode mode);
  void SetFullScreen(engine::Transform& transform);
  bool IsPointerOverUI(glm::vec2 screenPoint);

  // "year:month:day:hour:minute:second"; a text that is not six whole numbers reads as the
  // default date (1970-01-01 00:00:00), logged.
  static engine::LocalDateTime ParseTime(const std::string& text);
  static bool IsToday(const engine::LocalDateTime& time);
  static bool IsTodayText(const std::string& text);
  static std::string FormatTime(const engine::LocalDateTime& time);

  void RefreshBlackMask();
  // Sizes the screen, gives it its sorting and fills the slot of its type, if it has one.
  UIBase* InitScreen(UIType type, engine::GameObject& object);

  // Raised after each screen's first creation (tests and tools watch it), by the cache that
  // made the screen.
  engine::OwnedSignal<UICache, UIType> onScreenCreated;

 protected:
  void Awake() override;

 private:
  void CreateUICamera();
  void InitCaches();
  void CreateBlackMask();
  void LogMissingCache(UIType type) const;
  // To the toast layer at once when it is there, else once the toast screen has opened.
  void DeliverToast(std::function<void(ToastSink&)> show);
  engine::Routine PrepareScreens();

  std::vector<UIType> toPrepare_;

  engine::ScopedConnection sceneLoaded_;
  engine::ScopedConnection saveFailed_;
};

}  // namespace game
