#pragma once
// One screen type's slot in the UI manager: whether its screen exists, is loading, counts as
// open, and whether it holds the dimming mask. The screen is created once, on the first open or
// ahead of it (hidden, so that opening it costs only the open), and from then on only shown and
// hidden. A screen made ahead opens the first time as a freshly loaded one does: OnOpen, then
// the open's callback.
#include <any>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UIType.h"

namespace game {

class UICache {
 public:
  using Callback = std::function<void(UIBase*)>;

  static inline const std::string kAddressPrefix = "UI/Screens/";
  static inline const std::string kAddressSuffix = ".prefab";

  explicit UICache(UIType type);

  bool isMaskOwner = false;
  bool isLoading = false;
  UIType uiType;
  std::string addressPrefix;
  std::any openArg;

  UIBase* UI() const { return ui_.Get(); }
  bool IsShow() const { return isShow_; }
  // Whether the screen has been opened since it was made (a screen made ahead is not, yet).
  bool Opened() const { return opened_; }
  void SetIsShow(bool show) { isShow_ = show; }
  std::string Address() const;

  // The callback hears the screen's T (none when the screen object has no T).
  template <class T>
  void Open(std::any arg, std::function<void(T*)> callback) {
    OpenAny(std::move(arg), Wrap<T>(std::move(callback)));
  }
  template <class T>
  void Load(std::function<void(T*)> callback) {
    LoadAny(Wrap<T>(std::move(callback)));
  }
  void OpenAny(std::any arg, Callback callback);
  void LoadAny(Callback callback);
  // Makes the screen now, hidden and not open; nothing when it exists or is on its way. An open
  // that comes while it loads is kept, callback and all, and shows it when it arrives.
  void Prepare();
  void Close();
  void TakeBlackMask();

  // Called by the manager when the load of this type's screen has finished.
  void OnLoaded(engine::GameObject* object, const Callback& callback);

 private:
  template <class T>
  static Callback Wrap(std::function<void(T*)> callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](UIBase* ui) {
      if constexpr (std::is_same_v<T, UIBase>) {
        callback(ui);
      } else {
        callback(ui ? ui->GetGameObject().GetComponent<T>() : nullptr);
      }
    };
  }

  engine::Ref<UIBase> ui_;
  bool isShow_ = false;
  bool opened_ = false;
  bool preparing_ = false;     // the pending load is a Prepare's
  Callback pendingCallback_;   // of the first open that came during it
};

}  // namespace game
