#pragma once
// Sits on the real camera and hands it to the highest-priority live virtual camera each frame.
// A change of camera either cuts or blends, from where the camera was to the new rig's live
// pose, over `blendTime` seconds.
#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace engine {

enum class CameraBlendStyle { Cut, Linear, EaseInOut };

class CameraBrain : public Behaviour {
  ENGINE_COMPONENT(CameraBrain)
 public:
  void Fields(FieldVisitor& v) override;

  CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
  float blendTime = 1.0f;
  bool ignoreTimeScale = false;  // rigs, noise and blends run on real time

  // The virtual camera in charge now (the one being blended to during a blend), or nullptr.
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
  // The pose the brain gave the camera in the last frame.
  const CameraState& Output() const { return output_; }

  // Picks the camera and places it; called by the camera system after the rigs moved.
  void Apply(VirtualCamera* chosen, float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraState Blend(const CameraState& to) const;
  void Write(const CameraState& s);

  Ref<VirtualCamera> active_;
  bool hasOutput_ = false;
  CameraState output_;
  CameraState blendFrom_;
  float blendElapsed_ = 0;
  float blendDuration_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraBlendStyle, "Cut", "Linear", "EaseInOut");
