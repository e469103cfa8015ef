#pragma once
// On each pooled effect: works out when the effect has finished and reports it, so the effect
// manager can take the instance back.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Signal.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class SLEffictAutoDestory : public BaseComponent {
  ENGINE_COMPONENT(SLEffictAutoDestory)

 public:
  engine::OwnedSignal<SLEffictAutoDestory, SLEffictAutoDestory&> OnStopped;
  engine::OwnedSignal<SLEffictAutoDestory, SLEffictAutoDestory&> OnDestory;

  // Seconds until the effect ends by itself; -1 when it loops. Puts the stop notifier on the
  // longest system.
  float ComputeLifetime();
  float Lifetime() const { return mLifetime; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool mComputed = false;
  float mLifetime = 0;
};

}  // namespace game
