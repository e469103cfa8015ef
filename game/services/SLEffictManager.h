#pragma once
// Hands out effect instances by type from per-address pools: an idle instance when there is
// one, else a new one loaded by address. Instances come back by themselves when they finish.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/Singleton.h"
#include "game/services/EffectType.h"

namespace game {

class SLEffictAutoDestory;

class SLEffictManager : public Singleton<SLEffictManager> {
 public:
  static inline const std::string kAddressPrefix = "Effects/";
  static inline const std::string kAddressSuffix = ".prefab";
  static constexpr size_t kAddressWarnCount = 100;

  using List = std::vector<engine::Ref<SLEffictAutoDestory>>;
  std::map<std::string, List> mFreeEffects;
  std::map<std::string, List> mUsedEffects;
  bool mInited = false;

  static std::string AddressOf(EffectType type);

  // `callback` gets the effect object, now (idle instance) or once loaded; never on a failed load.
  void GetEffect(EffectType type, std::function<void(engine::GameObject*)> callback = {},
                 engine::Transform* parent = nullptr, int sortingOrder = 0);
  // Restarts every particle system of the object and its active descendants.
  static void ReplayEffect(engine::GameObject& effect);
  static void SetSortingOrder(engine::GameObject& effect, int order);

  void RecycleEffect(SLEffictAutoDestory& effect);
  void ForgetEffect(SLEffictAutoDestory& effect);

 protected:
  void OnInit() override;

 private:
  void LoadEffect(const std::string& address, std::function<void(engine::GameObject*)> callback,
                  engine::Ref<engine::Transform> parent, bool hasParent, int order);
  void SetUp(engine::GameObject& effect, engine::Transform* parent, int order,
             const std::function<void(engine::GameObject*)>& callback);
};

}  // namespace game
