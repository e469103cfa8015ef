/*
 * Treats an enum's registered name list as its definition: the list's length is the count, and a
 * value is an index into it.
 */
#pragma once
// Names and values of an enum that declares its names with ENGINE_ENUM_NAMES (values 0..n-1).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"

namespace game {

class EnumUtil {
 public:
  template <class E>
  static int Count() {
    return static_cast<int>(engine::EnumNames<E>::Names().size());
  }
  // Empty for a value outside the enum.
  template <class E>
  static std::string GetName(E value) {
    auto names = engine::EnumNames<E>::Names();
    // A negative value wraps to a huge size_t, so the single upper check below rejects it too.
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::string();
  }
  template <class E>
  static std::optional<E> Parse(std::string_view name) {
    auto names = engine::EnumNames<E>::Names();
    for (size_t i = 0; i < names.size(); ++i)
      if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
  }
  template <class E>
  static std::optional<E> FromInt(int value) {
    // GameState has nine names, so 8 gives GameRevive while 9 and -1 give nullopt.
    if (value < 0 || value >= Count<E>()) return std::nullopt;
    return static_cast<E>(value);
  }
  template <class E>
  static E ValueAt(int index) {
    // at() throws std::out_of_range on a bad index, where FromInt would return nullopt.
    return Values<E>().at(static_cast<size_t>(index));
  }
  template <class E>
  static std::vector<E> Values() {
    std::vector<E> out;
    for (int i = 0; i < Count<E>(); ++i) out.push_back(static_cast<E>(i));
    return out;
  }
};

}  // namespace game
