/*
 * Passes a toast to the installed handler, or logs its text when there is none.
 */
#include "game/services/ToastRequest.h"

#include "engine/core/Log.h"

namespace game {

void ToastRequest::Show(const std::string& text, const glm::vec3& position) {
  if (Handler& h = Slot()) {
    h(text, position);
    return;
  }
  engine::Log::Info("ui", "toast with no screen to show it: ", text);
}

}  // namespace game
