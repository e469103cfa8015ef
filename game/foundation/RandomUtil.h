#pragma once
// Random draws on the engine's one generator, so a seeded run repeats.
#include <vector>

#include "engine/core/Random.h"

namespace game {

class RandomUtil {
 public:
  static inline bool mSeeded = false;

  // Float in [min, max], both ends included.
  static float RandomRange(float min, float max) { return engine::Random::Range(min, max); }
  // Int in [min, max), max excluded.
  static int RandomRange(int min, int max) { return engine::Random::Range(min, max); }

  // Seeds the generator from the clock's milliseconds since the epoch: one moment, one sequence.
  static void InitSeed();

  // A uniformly drawn element; the element type's default for a missing or empty list.
  template <class T>
  static T RandomItem(const std::vector<T>* list) {
    if (!mSeeded) InitSeed();
    if (!list || list->empty()) return T{};
    return (*list)[static_cast<size_t>(RandomRange(0, static_cast<int>(list->size())))];
  }
  template <class T>
  static T RandomItem(const std::vector<T>& list) {
    return RandomItem(&list);
  }
};

}  // namespace game
