#pragma once
// Short texts for counts and money: 950, 1.5K, 2.0M, 1.0B.
#include <string>

namespace game {

class NumberExt {
 public:
  // Below 1000 (and every negative value) plainly; otherwise divided down to thousands,
  // millions or billions with `decimals` decimals. The unit follows the unrounded value.
  static std::string ToUnitString(int value, int decimals);
  // Truncated to int, one decimal.
  static std::string ToUnitString(float value);
  // "mm:ss" of a seconds count.
  static std::string ToTimeString(int seconds);
};

}  // namespace game
