#pragma once
// Put on an effect's longest particle system: turns its stop notice into a callback.
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class SLEffectAutoDestoryItem : public BaseComponent {
  ENGINE_COMPONENT(SLEffectAutoDestoryItem)

 public:
  std::function<void()> mEndCallBack;

 protected:
  void OnEnable() override;
  void OnParticleSystemStopped() override;

 private:
  bool mSetUp = false;
};

}  // namespace game
