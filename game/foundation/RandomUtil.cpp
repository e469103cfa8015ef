#include "game/foundation/RandomUtil.h"

#include "engine/core/Clock.h"

namespace game {

void RandomUtil::InitSeed() {
  // Whole seconds since the epoch, local and UTC alike, differ only by whole minutes.
  std::time_t now = engine::Clock::Now();
  auto second = static_cast<uint32_t>(((now % 60) + 60) % 60);
  engine::Random::InitState(second);
  MarkSeeded();
}

}  // namespace game
