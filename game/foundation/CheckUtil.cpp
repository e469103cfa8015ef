/*
 * Tests whether a whole text parses as an int32_t, and whether the current pointer position lies
 * over the UI.
 */
#include "game/foundation/CheckUtil.h"

#include <charconv>
#include <cstdint>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace game {

bool CheckUtil::IsInt(std::string_view text) {
  // from_chars takes a minus but no plus, so "+7" needs this to pass.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12a" stops short of the end and "3000000000" is out of range, so both fail.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace game

namespace game {

bool CheckUtil::IsPointerOverUI() {
  glm::vec2 at = engine::Input::TouchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::MousePosition();
  return engine::EventSystem::Get().IsPointerOverUI(at);
}

}  // namespace game
