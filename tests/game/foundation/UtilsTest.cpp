/*
 * Checks the game's small helpers against fixed expected values: number and time text, seeded
 * draws, curve points, integer parsing, the log switch, enum names and local positions. The random
 * and local-point cases put up a HeadlessHost before they touch the engine. The clock source and
 * the log switch outlive a single case, so the cases that change them put them back.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "game/foundation/BezierMath.h"
#include "game/foundation/CheckUtil.h"
#include "game/foundation/EnumUtil.h"
#include "game/foundation/NumberExt.h"
#include "game/foundation/RandomUtil.h"
#include "game/foundation/UGUIUtil.h"
#include "game/foundation/UtilsLog.h"

namespace {

using game::NumberExt;

TEST(NumberExt, ToUnitStringPicksTheUnitFromTheUnroundedValue) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {
      {999, "999"},
      {-5000, "-5000"},
      {0, "0"},
      {1000, "1.0K"},
      {2000, "2.0K"},
      {999999, "1000.0K"},  // rounding shows 1000 but the unit stays
      {1500000, "1.5M"},
      {999999967, "1000.0M"},
      {999999968, "1.0B"},  // already 1e9 in float
      {2147483647, "2.1B"},
  };
  // The unit follows the value after its conversion to float. Near 1e9 floats lie 64 apart:
  // 999999967 becomes 999999936 and stays in M, while 999999968 is halfway and rounds to
  // 1000000000, which is B.
  for (const auto& c : cases) EXPECT_EQ(NumberExt::ToUnitString(c.value, 1), c.text) << c.value;
  EXPECT_EQ(NumberExt::ToUnitString(1234, 2), "1.23K");
  EXPECT_EQ(NumberExt::ToUnitString(1234, 0), "1K");
  EXPECT_EQ(NumberExt::ToUnitString(2500.9f), "2.5K");
  EXPECT_EQ(NumberExt::ToTimeString(125), "02:05");
}

class RandomUtilTest : public ::testing::Test {
 protected:
  // The test's clock source is a lambda holding a reference to a local variable, so it must not
  // stay installed once the test body has returned.
  void TearDown() override { engine::Clock::SetSource(nullptr); }
  engine::HeadlessHost host_;  // whether the generator was seeded is the engine's
};

// The seed is the whole moment: the same millisecond repeats its draws, and any other moment
// (a millisecond on, or the same second of another minute) draws its own.
TEST_F(RandomUtilTest, SeedIsTheWholeMoment) {
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto draws = [&] {
    // Reseeding before each batch restarts the sequence; without it the second batch would
    // continue the first and differ even at the same moment.
    game::RandomUtil::InitSeed();
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(game::RandomUtil::RandomItem(list));
    return out;
  };
  int64_t now = 1797999967000;
  engine::Clock::SetSourceMilliseconds([&] { return now; });
  const auto first = draws();
  EXPECT_EQ(draws(), first);
  // A minute and a day later the seconds and milliseconds read the same, so a seed built from
  // those parts alone would repeat here.
  for (int64_t later : {int64_t{1}, int64_t{60000}, int64_t{86400000}}) {
    now = 1797999967000 + later;
    EXPECT_NE(draws(), first) << later << " ms later";
  }
}

TEST_F(RandomUtilTest, RandomItemOfEmptyMissingAndSingleLists) {
  std::vector<int> empty;
  std::vector<std::string> one{"only"};
  // This has to come before any draw: the next call seeds the generator even though its list is
  // empty.
  EXPECT_FALSE(game::RandomUtil::IsSeeded()) << "a new engine seeds afresh, whatever ran before";
  EXPECT_EQ(game::RandomUtil::RandomItem(empty), 0);
  EXPECT_TRUE(game::RandomUtil::IsSeeded());
  EXPECT_EQ(game::RandomUtil::RandomItem<int>(nullptr), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(game::RandomUtil::RandomItem(one), "only");
  for (int i = 0; i < 100; ++i) {
    // The upper bound is exclusive, so only 2, 3 and 4 may come out.
    int v = game::RandomUtil::RandomRange(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
  }
}

TEST(BezierMath, QuadraticPoint) {
  glm::vec3 a(0, 0, 0), b(2, 4, 0), c(4, 0, 8);
  EXPECT_EQ(game::BezierMath::QuadraticPoint(a, b, c, 0), a);
  EXPECT_EQ(game::BezierMath::QuadraticPoint(a, b, c, 1), c);
  // At one half the weights are 1/4, 1/2 and 1/4, giving exactly (2, 2, 2), so plain equality
  // holds without a tolerance.
  EXPECT_EQ(game::BezierMath::QuadraticPoint(a, b, c, 0.5f), (a + 2.0f * b + c) / 4.0f);
}

TEST(CheckUtil, IsIntAndIsNullOrEmpty) {
  for (const char* yes : {"0", "-12", "+7", "2147483647", "-2147483648"}) EXPECT_TRUE(game::CheckUtil::IsInt(yes)) << yes;
  // 2147483648 is one past the largest int, so overflow must be refused, not wrapped.
  for (const char* no : {"", "+", "1.5", "12a", " 3", "2147483648", "0x10"}) EXPECT_FALSE(game::CheckUtil::IsInt(no)) << no;
  std::vector<int> empty, full{1};
  EXPECT_TRUE(game::CheckUtil::IsNullOrEmpty(empty));
  EXPECT_TRUE(game::CheckUtil::IsNullOrEmpty<int>(nullptr));
  EXPECT_FALSE(game::CheckUtil::IsNullOrEmpty(full));
}

TEST(UtilsLog, WritesOnlyWhileEnabled) {
  engine::LogCapture capture;
  engine::Log::SetMinLevel(engine::LogLevel::Debug);
  game::UtilsLog::LogWarning("dropped");
  game::UtilsLog::LogEnabled = true;
  game::UtilsLog::LogWarning("kept warning");
  game::UtilsLog::LogError("kept error");
  // Switched off before the ASSERT, which leaves the test on failure and would otherwise keep
  // logging on for later tests.
  game::UtilsLog::LogEnabled = false;
  ASSERT_EQ(capture.Records().size(), 2u);
  EXPECT_EQ(capture.Records()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(capture.Records()[0].message, "[RunnerKit] kept warning");
  EXPECT_EQ(capture.Records()[1].level, engine::LogLevel::Error);
}

enum class Fruit { Apple, Pear, Plum };

}  // namespace

// Stands at global scope, between the two unnamed namespaces. The names follow the enumerators'
// order.
ENGINE_ENUM_NAMES(Fruit, "Apple", "Pear", "Plum");

namespace {

TEST(EnumUtil, NamesAndValues) {
  using game::EnumUtil;
  EXPECT_EQ(EnumUtil::Count<Fruit>(), 3);
  EXPECT_EQ(EnumUtil::GetName(Fruit::Pear), "Pear");
  EXPECT_EQ(EnumUtil::Parse<Fruit>("Plum"), Fruit::Plum);
  EXPECT_EQ(EnumUtil::Parse<Fruit>("plum"), std::nullopt);
  // Plum is 2, so 3 is the first value outside the enum.
  EXPECT_EQ(EnumUtil::FromInt<Fruit>(3), std::nullopt);
  EXPECT_EQ(EnumUtil::ValueAt<Fruit>(0), Fruit::Apple);
  EXPECT_EQ(EnumUtil::Values<Fruit>().size(), 3u);
}

TEST(UGUIUtil, ToLocalPoint) {
  engine::HeadlessHost host;
  auto* parent = engine::GameObject::Create("Parent");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  auto* other = engine::GameObject::Create("Other");
  other->GetTransform().SetLocalPosition({12, 5, 0});
  // The parent is neither turned nor scaled, so the result is the plain difference: (12, 5, 0) -
  // (10, 0, 0).
  EXPECT_EQ(game::UGUIUtil::ToLocalPoint(parent->GetTransform(), other->GetTransform()), glm::vec3(2, 5, 0));
}

}  // namespace
