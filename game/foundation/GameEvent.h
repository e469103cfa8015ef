#pragma once
// Global event slots. OnMoneyChange is raised by a successful purchase, with the new balance;
// OnSaveFailed when progress could not be written after the last save that worked.
#include <cstdint>

#include "engine/core/Signal.h"

namespace game {

class GameEvent {
 public:
  static inline engine::Signal<double> OnDoubleEvent;
  static inline engine::Signal<int> OnIntEvent;
  static inline engine::Signal<> OnEventA;
  static inline engine::Signal<> OnEventB;
  static inline engine::Signal<int64_t> OnMoneyChange;
  static inline engine::Signal<> OnSaveFailed;
};

}  // namespace game
