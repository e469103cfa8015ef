#pragma once
// Vibration. The windowed host installs a backend; headless runs only count the calls.
#include <functional>

namespace engine {

class Haptics {
 public:
  static void Vibrate(int milliseconds = 50);
  static int VibrateCount();
  static void SetBackend(std::function<void(int)> backend);
};

}  // namespace engine
