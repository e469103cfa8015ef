#pragma once
// Runs animators and particle systems once a frame, after tweens (see FrameLoop's order), and
// adds the live particle systems' draws to the frame through a render gatherer.
//
// Animators out of sight step their times but write no pose (culling). Sight is the main
// camera's view volume against each animator's culling sphere, worked out here from the camera
// alone, so a run decides it the same headless or windowed, with or without a device: the
// volume's shape is the widest the game lays itself out for (Screen's max aspect), not the
// window's, when the game names one. The camera moves after the animators, so once it has,
// animators still unwritten that it now sees are written before the frame is drawn.
// RUNNER_NO_ANIM_CULLING=1 writes every pose every frame, for comparing.
#include <algorithm>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Animator;
class ParticleSystem;
struct RenderFrame;

// A list that tolerates removal and addition while it is walked: removed entries become null
// and are swept after the walk; added ones join the next walk.
template <class T>
class LiveList {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    if (walking_) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  template <class Fn>
  void Walk(Fn&& fn) {
    walking_ = true;
    size_t n = items_.size();
    for (size_t i = 0; i < n; ++i)
      if (T* item = items_[i]) fn(*item);
    walking_ = false;
    if (holes_) {
      items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
      holes_ = false;
    }
  }
  // Live entries (nulls skipped by the caller while a walk is under way).
  const std::vector<T*>& Items() const { return items_; }
  size_t Size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
  bool walking_ = false;
  bool holes_ = false;
};

class AnimationSystem : public EngineSystem {
 public:
  AnimationSystem();
  // After the camera brains in the camera phase (they are at 0, drawing at 1000).
  int Order() const override { return 100; }
  void OnAnimate() override;
  void OnCamera() override;

  void SetCulling(bool on) { culling_ = on; }
  bool Culling() const { return culling_; }
  // Animators whose pose the last frame left unwritten.
  int CulledAnimators() const { return culled_; }

  void Add(Animator* a) { animators_.Add(a); }
  void Remove(Animator* a) { animators_.Remove(a); }
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p) { particles_.Remove(p); }

  // Enabled particle systems, in enable order; may hold nulls only during OnAnimate.
  const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_.Items(); }
  const std::vector<Animator*>& Animators() const { return animators_.Items(); }

 private:
  LiveList<Animator> animators_;
  LiveList<ParticleSystem> particles_;
  bool drawsParticles_ = false;  // the gatherer is in place
  bool culling_ = true;
  int culled_ = 0;
  void GatherParticles(RenderFrame& frame);
};

}  // namespace engine
