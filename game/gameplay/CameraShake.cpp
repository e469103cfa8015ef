/*
 * Shake sets the noise gains and a countdown; Update runs the countdown in unscaled time and then
 * restores the gains, so a shake still ends while the time scale is 0. A new shake replaces the
 * one under way.
 */
#include "game/gameplay/CameraShake.h"

#include "engine/core/Time.h"

namespace game {

void CameraShake::Awake() {
  mCamera = GetComponent<engine::VirtualCamera>();
  mNoise = GetComponent<engine::CameraNoise>();
  if (engine::CameraNoise* n = mNoise.Get()) {
    n->amplitudeGain = 0;
    mRestFrequency = n->frequencyGain;
  }
}

void CameraShake::Shake(float amplitude, float seconds) {
  engine::CameraNoise* n = mNoise.Get();
  if (!n) return;
  // A shake of no time is no shake: it would otherwise never be lowered again.
  n->amplitudeGain = seconds > 0 ? amplitude : 0;
  mShakeTimer = seconds > 0 ? seconds : 0;
  if (mShakeFrequency > 0) n->frequencyGain = mShakeTimer > 0 ? mShakeFrequency : mRestFrequency;
}

void CameraShake::Update() {
  // Idle frames leave here, so the gains are restored once, on the frame the timer runs out.
  if (mShakeTimer <= 0) return;
  mShakeTimer -= engine::Time::UnscaledDeltaTime();
  if (mShakeTimer <= 0)
    if (engine::CameraNoise* n = mNoise.Get()) {
      n->amplitudeGain = 0;
      n->frequencyGain = mRestFrequency;
    }
}

ENGINE_REGISTER_COMPONENT(CameraShake);

}  // namespace game
