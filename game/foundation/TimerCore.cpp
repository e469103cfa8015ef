/*
 * Gives each call its own detached thread, which sleeps and then runs the action once.
 */
#include "game/foundation/TimerCore.h"

#include <chrono>
#include <thread>

namespace game {

void TimerCore::StartTimmer(float delay, std::function<void(std::any)> action, std::any _params) {
  if (!action) return;
  // The cast truncates: 0.0005 seconds becomes 0 ms and skips the sleep.
  auto ms = std::chrono::milliseconds(static_cast<int>(delay * 1000.0f));
  std::thread([ms, action = std::move(action), params = std::move(_params)]() mutable {
    if (ms.count() > 0) std::this_thread::sleep_for(ms);
    action(std::move(params));
  }).detach();
}

}  // namespace game
