#pragma once
// A one-shot delayed call on a worker thread. The game itself uses routines and delayed calls on
// the main thread; this is for work that touches no scene objects.
#include <any>
#include <functional>

namespace game {

class TimerCore {
 public:
  // Calls `action(_params)` after `delay` seconds (whole milliseconds), on another thread.
  static void StartTimmer(float delay, std::function<void(std::any)> action, std::any _params = {});
};

}  // namespace game
