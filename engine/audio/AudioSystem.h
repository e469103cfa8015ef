#pragma once
// Holds the audio backend (silent until a host installs another) and ticks it once a frame.
// Also the listener's global state: master volume and pause.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  void OnAnimate() override;

  AudioBackend& Backend() { return *backend_; }
  // Replaces the backend. Sources playing on the old one go quiet and take a voice of the
  // new one when next played.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Bumped by SetBackend; a source whose voice is older asks for a new one.
  uint32_t Generation() const { return generation_; }

  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);
  bool Paused() const { return paused_; }
  void SetPaused(bool paused);

 private:
  std::unique_ptr<AudioBackend> backend_;
  uint32_t generation_ = 1;
  float masterVolume_ = 1;
  bool paused_ = false;
};

}  // namespace engine
