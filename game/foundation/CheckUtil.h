#pragma once
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace game {

class CheckUtil {
 public:
  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* list) {
    return !list || list->empty();
  }
  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>& list) {
    return list.empty();
  }
  template <class T>
  static bool IsNullOrEmpty(std::span<T> items) {
    return items.empty();
  }
  // True when the whole text is a 32-bit integer (optional sign, decimal digits).
  static bool IsInt(std::string_view text);
  // Whether the pointer (the first touch, or else the mouse) is over a UI widget.
  static bool IsPointerOverUI();
};

}  // namespace game
