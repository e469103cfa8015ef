#include "engine/core/FloatText.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// The significant `digits`, the first at 10^exp, in fixed or scientific form, the shorter.
std::string Compose(bool negative, const std::string& digits, int exp, double value) {
  std::string sci = digits.substr(0, 1);
  if (digits.size() > 1) sci += "." + digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  sci += e;

  std::string fixed;
  const int n = static_cast<int>(digits.size());
  if (exp >= 0) {
    if (n <= exp + 1) {
      // A whole number longer than its shortest digits is written exactly, as to_chars does.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", value < 0 ? -value : value);
      fixed = whole;
    } else {
      fixed = digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
    }
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  }
  const std::string& pick = fixed.size() <= sci.size() ? fixed : sci;
  return negative ? "-" + pick : pick;
}

// The fewest digits whose %.*e text reads back as `value`, then laid out as to_chars would.
template <class F>
std::string Shortest(F value, int maxDigits, F (*read)(const char*, char**)) {
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buf[48];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
    if (read(buf, nullptr) != value && digits < maxDigits) continue;
    // buf: [-]d[.ddd]e±XX
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string mantissa;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    const int exp = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    return Compose(negative, mantissa, exp, static_cast<double>(value));
  }
  return {};
}

}  // namespace

std::string ShortestText(double value) { return Shortest<double>(value, 17, &std::strtod); }
std::string ShortestText(float value) { return Shortest<float>(value, 9, &std::strtof); }

}  // namespace engine
