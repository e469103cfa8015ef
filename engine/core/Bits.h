#pragma once
// A value's bits read as another type of the same size. The web toolchain's standard library has
// no std::bit_cast yet, so this is the one place that copies the bytes.
#include <cstring>
#include <type_traits>

namespace engine {

template <class To, class From>
To BitsAs(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "BitsAs reads a value as a type of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace engine
