#pragma once
// Shakes the virtual camera on its object for a while, in real time.
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "game/foundation/BaseComponent.h"

namespace game {

class CameraShake : public BaseComponent {
  ENGINE_COMPONENT(CameraShake)

 public:
  void Fields(engine::FieldVisitor& v) override { v("mShakeFrequency", mShakeFrequency); }

  // The noise's frequency gain while a shake lasts: a hand-held drift is far slower than a jolt.
  // 0 leaves the noise's own.
  float mShakeFrequency = 14;

  void Shake(float amplitude, float seconds);
  float Remaining() const { return mShakeTimer; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::VirtualCamera> mCamera;
  engine::Ref<engine::CameraNoise> mNoise;
  float mShakeTimer = 0;
  float mRestFrequency = 1;  // the noise's frequency gain outside shakes
};

}  // namespace game
