/*
 * On first enable, stops the particle system beside it from looping and asks for a stop notice,
 * which is then passed to mEndCallBack.
 */
#include "game/services/SLEffectAutoDestoryItem.h"

#include "engine/animation/ParticleSystem.h"

namespace game {

void SLEffectAutoDestoryItem::OnEnable() {
  if (mSetUp) return;
  mSetUp = true;
  if (auto* ps = GetComponent<engine::ParticleSystem>()) {
    ps->loop = false;
    ps->stopAction = engine::ParticleStopAction::Callback;
  }
}

void SLEffectAutoDestoryItem::OnParticleSystemStopped() {
  if (mEndCallBack) mEndCallBack();
}

ENGINE_REGISTER_COMPONENT(SLEffectAutoDestoryItem);

}  // namespace game
