#pragma once
// The toast layer as the manager sees it: the three ways a notice is asked for. The toast screen
// is one, so the manager passes notices on without depending on that screen.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

namespace engine {
class Sprite;
}

namespace game {

class ToastSink {
 public:
  virtual void ShowToast(const std::string& text) = 0;
  virtual void ShowToast(const std::string& text, std::shared_ptr<engine::Sprite> sprite) = 0;
  virtual void ShowToast(const std::string& text, glm::vec3 position, std::shared_ptr<engine::Sprite> sprite) = 0;

 protected:
  ~ToastSink() = default;
};

}  // namespace game
