#pragma once
// Per-frame camera work, after LateUpdate: live virtual cameras move toward their targets,
// then each brain takes the winner. Also the registry of live cameras for the renderer.
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Camera;
class VirtualCamera;
class CameraBrain;

class CameraSystem : public EngineSystem {
 public:
  void OnCamera() override;

  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  uint64_t AddVirtualCamera(VirtualCamera* v);
  void RemoveVirtualCamera(VirtualCamera* v);
  void AddBrain(CameraBrain* b);
  void RemoveBrain(CameraBrain* b);

  // Live ones, in enable order.
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<VirtualCamera*>& VirtualCameras() const { return virtualCameras_; }

  // Highest priority live virtual camera; the latest enabled among equals.
  VirtualCamera* Choose() const;

 private:
  std::vector<Camera*> cameras_;
  std::vector<VirtualCamera*> virtualCameras_;
  std::vector<CameraBrain*> brains_;
  uint64_t activationCounter_ = 0;
};

}  // namespace engine
