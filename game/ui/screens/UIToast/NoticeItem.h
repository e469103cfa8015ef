#pragma once
// One toast request: its text, its start position inside the toast screen, and its icon.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

namespace engine {
class Sprite;
}

namespace game {

struct NoticeItem {
  std::shared_ptr<engine::Sprite> sprite;
  glm::vec3 position{0.0f};
  std::string text;
};

}  // namespace game
