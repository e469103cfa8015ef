/*
 * Builds the UI root in Awake, then shows, hides, sorts and dims the screens, with one cache per
 * UIType in mCacheDict. OpenUI in the header and CloseUI here both go to the cache of the type and
 * then call RefreshBlackMask. InitScreen fits a screen object into the root and fills the slot of
 * its type; the toast calls use that slot, or open the toast screen first. Nothing can be opened
 * before Awake has made the caches. The time helpers at the end use no state of the manager.
 */
#include "game/ui/framework/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/EnumUtil.h"
#include "game/foundation/GameEvent.h"
#include "game/services/AddressableManager.h"
#include "game/ui/framework/ToastSink.h"

namespace game {

// The UI camera is made before SetRenderMode, which would otherwise tie the canvas to the level's
// main camera. Components already on the object are kept, but the scaler's settings are
// overwritten either way.
void UIManager::Awake() {
  mRootRect = &engine::RectTransform::Of(GetGameObject());
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) canvas = GetGameObject().AddComponent<engine::Canvas>();
  auto* scaler = GetComponent<engine::CanvasScaler>();
  if (!scaler) scaler = GetGameObject().AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
  scaler->matchWidthOrHeight = 0;
  if (!GetComponent<engine::GraphicRaycaster>()) GetGameObject().AddComponent<engine::GraphicRaycaster>();
  CreateUICamera();
  SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  InitCaches();
  CreateBlackMask();
  // Every new level scene brings its own camera: the canvas follows it.
  sceneLoaded_ = AddressableManager::OnSceneLoaded.Connect(
      this, [this](bool) { SetRenderMode(engine::RenderMode::ScreenSpaceCamera); });
  // The data layer says once per run of failures; the player hears it here.
  saveFailed_ = GameEvent::OnSaveFailed.Connect(this, [this] { ShowToast(kSaveFailedText); });
}

void UIManager::CreateUICamera() {
  if (mUICamera) return;
  engine::GameObject* go = engine::GameObject::Create(kUICameraName, &GetTransform());
  auto* camera = go->AddComponent<engine::Camera>();
  camera->clearFlags = engine::CameraClearFlags::Nothing;
  camera->cullingMask = -1;
  camera->orthographic = true;
  camera->orthographicSize = 5;
  camera->farClipPlane = 100;
  camera->nearClipPlane = 0.3f;
  // The renderer draws every screen canvas over the main view by itself; an enabled second camera
  // would only compete with a level camera that is not tagged as the main one.
  camera->SetEnabled(false);
  mUICamera = camera;
  GetTransform().SetPosition({2000, 0, 0});
  go->GetTransform().SetLocalPosition({0, 0, -200});
}

// Runs again at each scene load, so the main camera is looked up afresh when there is no UI
// camera; with neither, worldCamera becomes null.
void UIManager::SetRenderMode(engine::RenderMode mode) {
  auto* canvas = GetComponent<engine::Canvas>();
  if (!canvas) return;
  canvas->renderMode = mode;
  if (mode == engine::RenderMode::ScreenSpaceCamera) {
    if (engine::Camera* ui = mUICamera.Get()) {
      canvas->planeDistance = 100;
      canvas->worldCamera = &ui->GetGameObject();
      canvas->additionalShaderChannels = 31;
    } else {
      canvas->planeDistance = 1;
      engine::Camera* main = engine::Camera::Main();
      canvas->worldCamera = main ? &main->GetGameObject() : nullptr;
    }
  }
  canvas->sortingLayerName = kSortingLayer;
  canvas->sortingOrder = 0;
}

void UIManager::InitCaches() {
  // Assigning replaces a cache that is already there, so this must not run again once screens are
  // open.
  for (UIType type : EnumUtil::Values<UIType>()) mCacheDict[type] = std::make_unique<UICache>(type);
}

void UIManager::CreateBlackMask() {
  if (mBlackMask) return;
  engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>(kBlackMaskName);
  SetFullScreen(go->GetTransform());
  auto* image = go->AddComponent<engine::RawImage>();
  image->color = {0, 0, 0, 0.6f};
  image->SetEnabled(false);
  mBlackMask = image;
}

void UIManager::SetFullScreen(engine::Transform& transform) {
  transform.SetParent(&GetTransform(), false);
  auto& rect = engine::RectTransform::Of(transform.GetGameObject());
  // Offsets are measured from the anchors: with anchors at the parent's corners and zero offsets,
  // the rect fills the root at any resolution.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
  rect.SetLocalPosition({0, 0, 0});
  rect.SetLocalRotation(glm::quat(1, 0, 0, 0));
  rect.SetLocalScale({1, 1, 1});
}

UICache* UIManager::GetCache(UIType type) {
  auto it = mCacheDict.find(type);
  return it == mCacheDict.end() ? nullptr : it->second.get();
}

void UIManager::LogMissingCache(UIType type) const {
  engine::Log::Error("ui", "no screen cache for type ", static_cast<int>(type));
}

void UIManager::PrepareUI(std::initializer_list<UIType> types) {
  toPrepare_.insert(toPrepare_.end(), types.begin(), types.end());
  // A running routine finds the new types by itself, as its loop tests the queue again after each
  // screen; a second routine would work alongside it.
  if (!IsRoutineRunning("PrepareScreens")) StartRoutine("PrepareScreens", PrepareScreens());
}

// Waits twice per type: until the asset loader is idle, then until this screen has loaded. The
// type is taken after the first wait, so a screen opened in the meantime is skipped, and so is a
// type queued twice, once its screen exists.
engine::Routine UIManager::PrepareScreens() {
  auto loaderIdle = [] { return !engine::Engine::Current().System<engine::AssetLoader>().Busy(); };
  while (!toPrepare_.empty()) {
    co_await engine::WaitUntil(loaderIdle);
    const UIType type = toPrepare_.front();
    toPrepare_.erase(toPrepare_.begin());
    UICache* cache = GetCache(type);
    if (!cache || cache->UI() || cache->isLoading) continue;
    cache->Prepare();
    co_await engine::WaitUntil([cache] { return !cache->isLoading; });
  }
}

void UIManager::CloseUI(UIType type) {
  if (UICache* cache = GetCache(type))
    cache->Close();
  else
    LogMissingCache(type);
  // Closing GameSetting over an open GameRevive moves the mask down to GameRevive.
  RefreshBlackMask();
}

// True means only that the closing animation was started. IsShow alone is not enough: OpenUI marks
// the cache as shown without waiting for its screen, so UI() may still be null.
bool UIManager::TryCloseUIWithAnim(UIType type) {
  UICache* cache = GetCache(type);
  if (!cache || !cache->IsShow() || !cache->UI()) return false;
  cache->UI()->CloseWithAnim();
  return true;
}

// Clears every owner first, so that the mask passes to one cache only: the first open popup from
// the top. With GameRevive (500) and GameSetting (550) both open, GameSetting takes it, though it
// comes last in the enum. With no popup open the mask goes off.
void UIManager::RefreshBlackMask() {
  for (auto& [type, cache] : mCacheDict) cache->isMaskOwner = false;
  engine::RawImage* mask = mBlackMask.Get();
  // The popup drawn on top takes the mask: walk the screens from the highest sorting order down.
  static const std::vector<UIType> kTopFirst = [] {
    std::vector<UIType> types = EnumUtil::Values<UIType>();
    std::stable_sort(types.begin(), types.end(),
                     [](UIType a, UIType b) { return SortingOrderOf(a) > SortingOrderOf(b); });
    return types;
  }();
  for (UIType type : kTopFirst) {
    UICache* found = GetCache(type);
    if (!found) continue;
    UICache& cache = *found;
    if (!cache.IsShow()) continue;
    if (EnumDisplayAttribute::GetDisplay(cache.uiType).find(kPopupMarker) == std::string::npos) continue;
    if (mask) mask->SetEnabled(true);
    cache.TakeBlackMask();
    return;
  }
  if (mask) mask->SetEnabled(false);
}

// Returns null, after logging, when the object carries no UIBase; a slot of this type is then
// handed that null.
UIBase* UIManager::InitScreen(UIType type, engine::GameObject& object) {
  SetFullScreen(object.GetTransform());
  auto* canvas = object.GetComponent<engine::Canvas>();
  if (!canvas) canvas = object.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = SortingOrderOf(type);
  if (!object.GetComponent<engine::GraphicRaycaster>()) object.AddComponent<engine::GraphicRaycaster>();
  UIBase* ui = object.GetComponent<UIBase>();
  if (!ui) engine::Log::Error("ui", "screen object '", object.GetName(), "' has no screen component");
  // The three slots have different types, so at most one matches; a type without a slot, such as
  // GameEnd, fills none.
  auto fill = [type, ui](auto& slot) {
    if (slot.kUIType == type) slot.Fill(ui);
  };
  fill(mGameBegin);
  fill(mUICoinFly);
  fill(mNoticeUI);
  return ui;
}

// The function runs at once or, when the slot holds no toast screen, from the open callback. It
// can thus outlive the caller's arguments, which is why the ShowToast overloads capture text and
// sprite by value.
void UIManager::DeliverToast(std::function<void(ToastSink&)> show) {
  if (auto* toasts = dynamic_cast<ToastSink*>(mNoticeUI.Screen())) {
    show(*toasts);
    return;
  }
  OpenUI<UIBase>(UIType::ToastUI, {}, [show = std::move(show)](UIBase* ui) {
    if (auto* toasts = dynamic_cast<ToastSink*>(ui)) show(*toasts);
  });
}

void UIManager::ShowToast(const std::string& text) {
  DeliverToast([text](ToastSink& toasts) { toasts.ShowToast(text); });
}

void UIManager::ShowToast(const std::string& text, std::shared_ptr<engine::Sprite> sprite) {
  DeliverToast([text, sprite = std::move(sprite)](ToastSink& toasts) { toasts.ShowToast(text, sprite); });
}

void UIManager::ShowToast(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite) {
  DeliverToast(
      [text, position, sprite = std::move(sprite)](ToastSink& toasts) { toasts.ShowToast(text, position, sprite); });
}

bool UIManager::IsPointerOverUI(glm::vec2 screenPoint) { return engine::EventSystem::Get().IsPointerOverUI(screenPoint); }

// Cuts the text at each colon and needs every piece to be a whole number. "2024:1:5:9:30:0" gives
// six parts; "2024:1:5" gives three and "2024:x" stops at its second piece, so both return the
// default date. A colon at the end leaves an empty piece, which fails too.
engine::LocalDateTime UIManager::ParseTime(const std::string& text) {
  std::vector<int> parts;
  size_t start = 0;
  bool ok = true;
  while (ok) {
    size_t end = text.find(':', start);
    std::string_view piece(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    int value = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    ok = ec == std::errc() && ptr == piece.data() + piece.size() && !piece.empty();
    parts.push_back(value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  engine::LocalDateTime t;
  if (!ok || parts.size() != 6) {
    engine::Log::Warning("ui", "time text '", text, "' is not year:month:day:hour:minute:second; read as ", t.ToIso());
    return t;
  }
  t.year = parts[0];
  t.month = parts[1];
  t.day = parts[2];
  t.hour = parts[3];
  t.minute = parts[4];
  t.second = parts[5];
  return t;
}

bool UIManager::IsToday(const engine::LocalDateTime& time) { return time.SameDay(engine::Clock::NowLocal()); }

// An unreadable text becomes 1970-01-01, so it counts as today only if the clock stands on that
// day.
bool UIManager::IsTodayText(const std::string& text) { return IsToday(ParseTime(text)); }

// Pads with zeros: 5 January 2024, 9:30 gives "2024:01:05:09:30:00", which ParseTime reads back as
// the same time.
std::string UIManager::FormatTime(const engine::LocalDateTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, kTimeFormat, t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace game

namespace game {
ENGINE_REGISTER_COMPONENT(UIManager);
}  // namespace game
