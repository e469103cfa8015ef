#pragma once
// A display text carried by each value of an enum, declared once beside the enum with
// ENUM_DISPLAY(Enum, "text of value 0", "text of value 1", ...). Values without one read the
// default text.
#include <array>
#include <string>
#include <string_view>

namespace game {

template <class E>
struct EnumDisplayTexts;  // specialised by ENUM_DISPLAY

class EnumDisplayAttribute {
 public:
  static inline const std::string kDefaultDisplay = "";

  template <class E>
  static const std::string& GetDisplay(E value) {
    const auto& texts = EnumDisplayTexts<E>::Texts();
    auto i = static_cast<size_t>(value);
    return i < texts.size() ? texts[i] : kDefaultDisplay;
  }
};

}  // namespace game

#define ENUM_DISPLAY(Enum, ...)                                                    \
  template <>                                                                      \
  struct game::EnumDisplayTexts<Enum> {                                            \
    static const auto& Texts() {                                                   \
      static const auto texts = std::to_array<std::string>({__VA_ARGS__});         \
      return texts;                                                                \
    }                                                                              \
  }
