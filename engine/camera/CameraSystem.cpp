/*
 * Keeps the lists of enabled cameras, virtual cameras and brains, and once a frame turns them into
 * a picture. OnCamera first moves the live rigs, then picks a single winner with Choose, then
 * hands that same winner to each enabled brain. The lists hold plain pointers and own nothing, so
 * whatever is added must be removed before it is freed.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
}  // namespace

void CameraSystem::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void CameraSystem::RemoveCamera(Camera* c) { Erase(cameras_, c); }
// Each call yields a new, larger number, even for a camera already listed. The caller stores it,
// and Choose breaks ties with it.
uint64_t CameraSystem::AddVirtualCamera(VirtualCamera* v) {
  AddOnce(virtualCameras_, v);
  return ++activationCounter_;
}
void CameraSystem::RemoveVirtualCamera(VirtualCamera* v) { Erase(virtualCameras_, v); }
void CameraSystem::AddBrain(CameraBrain* b) { AddOnce(brains_, b); }
void CameraSystem::RemoveBrain(CameraBrain* b) { Erase(brains_, b); }

VirtualCamera* CameraSystem::Choose() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : virtualCameras_) {
    if (!v->IsLive()) continue;
    // Example: priorities 10, 20, 20 with activation orders 3, 1, 2 give the third camera.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->ActivationOrder() > best->ActivationOrder()))
      best = v;
  }
  return best;
}

void CameraSystem::OnCamera() {
  if (brains_.empty() && virtualCameras_.empty()) return;
  // Rigs run on real time only when every brain watching them asks for it.
  bool unscaled = !brains_.empty() &&
                  std::all_of(brains_.begin(), brains_.end(), [](CameraBrain* b) { return b->ignoreTimeScale; });
  // all_of is true for an empty list, hence the separate test above: rigs without a brain run on
  // scaled time.
  float dt = unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  // Copies: a hook that enables or disables cameras must not upset the iteration.
  std::vector<VirtualCamera*> rigs = virtualCameras_;
  for (VirtualCamera* v : rigs)
    if (v->IsLive()) v->UpdateRig(dt);
  // Chosen after the rigs have run and from the current list, so a camera disabled meanwhile
  // cannot win.
  VirtualCamera* chosen = Choose();
  std::vector<CameraBrain*> brains = brains_;
  for (CameraBrain* b : brains)
    if (b->IsActiveAndEnabled()) b->Apply(chosen, b->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

}  // namespace engine
