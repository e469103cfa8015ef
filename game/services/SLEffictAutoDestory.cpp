/*
 * Measures an effect's particle systems on first enable and hooks the one that ends last, whose
 * stop becomes OnStopped. Disabling the effect emits OnStopped too, so listeners must cope with
 * hearing it twice for one run.
 */
#include "game/services/SLEffictAutoDestory.h"

#include <algorithm>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "game/foundation/UtilsLog.h"
#include "game/services/SLEffectAutoDestoryItem.h"

namespace game {

float SLEffictAutoDestory::ComputeLifetime() {
  float result = 0;
  engine::ParticleSystem* longest = nullptr;
  for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(false)) {
    if (!ps->emissionEnabled) continue;
    // One looping emitter makes the whole effect endless, so no notifier is attached.
    if (ps->loop) return -1;
    // With delay 0.5, duration 2 and lifetime 1, this gives 2.5 when emitting over time, but 1.5
    // at rate 0, where duration is ignored.
    float time = ps->startDelay + (ps->rateOverTime > 0 ? std::max(ps->duration, ps->startLifetime) : ps->startLifetime);
    if (time > result) {
      result = time;
      longest = ps;
    }
  }
  if (longest) {
    auto* item = longest->GetGameObject().GetComponent<SLEffectAutoDestoryItem>();
    if (!item) item = longest->GetGameObject().AddComponent<SLEffectAutoDestoryItem>();
    // A handle, because the callback lives on another component that may outlast this one.
    engine::Ref<SLEffictAutoDestory> self(this);
    item->mEndCallBack = [self] {
      if (SLEffictAutoDestory* me = self.Get()) me->OnStopped.Emit(*me);
    };
  }
  return result;
}

void SLEffictAutoDestory::OnEnable() {
  if (mComputed) return;
  mComputed = true;
  mLifetime = ComputeLifetime();
  if (mLifetime < 0) UtilsLog::LogError("effect '" + GetName() + "' loops and will never be taken back by itself");
}

void SLEffictAutoDestory::OnDisable() { OnStopped.Emit(*this); }

void SLEffictAutoDestory::OnDestroy() {
  OnDestory.Emit(*this);
  OnStopped.Clear();
  OnDestory.Clear();
}

ENGINE_REGISTER_COMPONENT(SLEffictAutoDestory);

}  // namespace game
