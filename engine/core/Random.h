#pragma once
// The engine's one random generator. Same seed, same draws, on every platform.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  static uint32_t Seed();
  // In [0, 1].
  static float Value();
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  // Int in [min, max), max excluded; min when max <= min.
  static int Range(int min, int max);
  static uint32_t NextUInt();
  static std::mt19937& Generator();
};

}  // namespace engine
