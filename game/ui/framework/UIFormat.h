#pragma once
// The screens' fixed format texts: "{}" marks where a value goes.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

class UIFormat {
 public:
  // Shared by the start screen and the HUD.
  static inline const std::string kLevelFormat = "LEVEL {}";
  // The payout multiplier of end point `index`, shared by the finish callout and the result.
  static inline const std::string kMultiplierFormat = "x{}";
  static std::string Multiplier(int index) { return Fill(kMultiplierFormat, std::to_string(index + 1)); }

  // Each "{}" in turn takes the next value; surplus marks are left empty.
  static std::string Fill(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
      if (format[i] == '{' && i + 1 < format.size() && format[i + 1] == '}') {
        if (next != values.end()) out += *next++;
        ++i;
      } else {
        out += format[i];
      }
    }
    return out;
  }
  // (the list spelled out: `{value}` alone is this overload again, to clang)
  static std::string Fill(std::string_view format, const std::string& value) {
    return Fill(format, std::initializer_list<std::string_view>{value});
  }

  // A float as people write it: "5", "2.5", "0.25".
  static std::string Number(float value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e9f)
      return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
  }

  static std::string Level(int level) { return Fill(kLevelFormat, std::to_string(level)); }
};

}  // namespace game
