#pragma once
// Where game code asks for a toast notice without knowing the screens. The UI manager installs
// the handler that forwards to its ShowToast; until one is installed a request is only logged.
#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace game {

class ToastRequest {
 public:
  using Handler = std::function<void(const std::string& text, const glm::vec3& position)>;

  static void SetHandler(Handler handler) { Slot() = std::move(handler); }
  static bool HasHandler() { return static_cast<bool>(Slot()); }
  static void Show(const std::string& text, const glm::vec3& position);

 private:
  static Handler& Slot() {
    static Handler handler;
    return handler;
  }
};

}  // namespace game
