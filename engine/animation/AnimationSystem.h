#pragma once
// Runs animators and particle systems once a frame, after tweens (see FrameLoop's order), and
// adds the live particle systems' draws to the frame through a render gatherer.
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
  void OnAnimate() override;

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
  void GatherParticles(RenderFrame& frame);
};

}  // namespace engine
