// The hand-made shortest text writes what the library's to_chars writes, digit for digit: saves
// written by the web build then read and compare as the desktop's do.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace {

template <class F>
std::string Library(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

}  // namespace

TEST(FloatText, WritesWhatToCharsWrites) {
  // Ties between the notations, exponent edges, digits that need the 17th, the game's own values.
  for (double v : {0.0, -0.0, 1.0, -1.0, 0.1, 0.3, 2.5, 100.0, 1e15, 1e16, 1e21, 1e22, 123456789012.0, 0.001,
                   0.0001, 1e-5, 1e-7, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308, 1.0 / 3.0,
                   0.1 + 0.2, 6250.0, 1746.5, 9007199254740993.0, 1234.5e-10})
    EXPECT_EQ(engine::ShortestText(v), Library(v)) << "double " << v;
  for (float v : {0.0f, 1.0f, 0.1f, 0.3f, 16777216.0f, 1e10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 0.05f, 1.0f / 3.0f,
                  100000.0f, 1e7f})
    EXPECT_EQ(engine::ShortestText(v), Library(v)) << "float " << v;
}

TEST(FloatText, AgreesOnRandomBitPatterns) {
  std::mt19937_64 rng(12345);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    uint32_t fbits = static_cast<uint32_t>(bits >> 17);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (std::isfinite(d)) {
      ASSERT_EQ(engine::ShortestText(d), Library(d)) << "bits " << bits;
      ++checked;
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(engine::ShortestText(f), Library(f)) << "float bits " << fbits;
    }
    // Values of a game's size (coins, seconds, positions) as well as the whole range.
    const double small = static_cast<double>(static_cast<int64_t>(bits % 2000000) - 1000000) / 64.0;
    ASSERT_EQ(engine::ShortestText(small), Library(small));
  }
  EXPECT_GT(checked, 10000);
}
