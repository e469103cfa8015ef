/*
 * Keeps one process-wide Mersenne Twister and maps its 32-bit outputs to floats and ints, so every
 * caller draws from the same sequence.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
struct State {
  std::mt19937 gen{5489u};
  uint32_t seed = 5489u;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void Random::InitState(uint32_t seed) {
  S().seed = seed;
  S().gen.seed(seed);
}
uint32_t Random::Seed() { return S().seed; }
uint32_t Random::NextUInt() { return static_cast<uint32_t>(S().gen()); }
std::mt19937& Random::Generator() { return S().gen; }

// Mapped by hand rather than through std distributions, whose output differs between
// standard libraries.
float Random::Value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  // Returns before drawing, so an empty range does not advance the sequence.
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // The high 32 bits of draw times span: with span 6, a draw of 2147483648 gives 3 and the largest
  // gives 5.
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

}  // namespace engine
