#include "game/foundation/RandomUtil.h"

#include "engine/core/Clock.h"

namespace game {

void RandomUtil::InitSeed() {
  // The whole clock, date and milliseconds: the seconds of the minute alone gave only sixty games.
  // Mixed (splitmix64) so nearby moments draw unrelated sequences.
  uint64_t z = static_cast<uint64_t>(engine::Clock::NowMilliseconds()) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  auto seed = static_cast<uint32_t>(z ^ (z >> 32));
  engine::Random::InitState(seed != 0 ? seed : 1u);
  MarkSeeded();
}

}  // namespace game
