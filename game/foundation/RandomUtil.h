#pragma once
// Random draws on the engine's one generator, so a seeded run repeats.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace game {

class RandomUtil {
 public:
  // Whether the running engine's generator has been seeded here (false in a new engine).
  static bool IsSeeded() { return SeedState().mSeeded; }
  // Takes the generator as seeded: a run started from a fixed seed keeps its draws.
  static void MarkSeeded() { SeedState().mSeeded = true; }

  // Float in [min, max], both ends included.
  static float RandomRange(float min, float max) { return engine::Random::Range(min, max); }
  // Int in [min, max), max excluded.
  static int RandomRange(int min, int max) { return engine::Random::Range(min, max); }

  // Seeds the generator from the clock's milliseconds since the epoch: one moment, one sequence.
  static void InitSeed();

  // A uniformly drawn element; the element type's default for a missing or empty list.
  template <class T>
  static T RandomItem(const std::vector<T>* list) {
    if (!IsSeeded()) InitSeed();
    if (!list || list->empty()) return T{};
    return (*list)[static_cast<size_t>(RandomRange(0, static_cast<int>(list->size())))];
  }
  template <class T>
  static T RandomItem(const std::vector<T>& list) {
    return RandomItem(&list);
  }

 private:
  struct Seeded {
    bool mSeeded = false;
  };
  static Seeded& SeedState() { return engine::Engine::Current().Local<Seeded>(); }
};

}  // namespace game
