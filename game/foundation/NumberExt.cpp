#include "game/foundation/NumberExt.h"

#include <algorithm>
#include <cstdio>

namespace game {
namespace {

std::string Fixed(float value, int decimals, const char* suffix) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f%s", std::clamp(decimals, 0, 9), static_cast<double>(value), suffix);
  return buf;
}

}  // namespace

std::string NumberExt::ToUnitString(int value, int decimals) {
  if (value < 1000) return std::to_string(value);
  // Division in float, as the shown figures were tuned with it.
  const float v = static_cast<float>(value);
  if (value < 1000000) return Fixed(v / 1000.0f, decimals, "K");
  // In float 999 999 968 and up are already 1e9, so they read as billions.
  if (v < 1000000000.0f) return Fixed(v / 1000000.0f, decimals, "M");
  return Fixed(v / 1000000000.0f, decimals, "B");
}

std::string NumberExt::ToUnitString(float value) { return ToUnitString(static_cast<int>(value), 1); }

std::string NumberExt::ToTimeString(int seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

}  // namespace game
