#pragma once
// A set of clips with a cap on how many may play at once.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

struct SoundGroup {
  int maxPlayCount = 0;
  std::vector<std::shared_ptr<engine::AudioClip>> mSource;
  int curPlayCount = 0;

  bool IsFull() const { return curPlayCount >= maxPlayCount; }
};

}  // namespace game
