/*
 * Runs the table and player-record managers on a headless engine and checks the rows, the skin
 * records and the log lines that come out. A test writes JSON into its assets folder, LoadAll
 * starts the managers and steps the host, and the assertions read the managers' public data. A
 * table must be written before its manager's first Instance call in that engine, since that call
 * starts the load. Restart saves the record and loads again in a new engine on the same folder, so
 * surviving values have passed through the file. The SkinKeys and LoadChecks tests call plain
 * functions and need no engine.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <optional>
#include <set>

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/data/HeroInfoManager.h"
#include "game/data/LoadChecks.h"
#include "game/flow/GameConfigBean.h"
#include "game/data/LevelInfoManager.h"
#include "game/data/Sheet1Manager.h"
#include "game/data/UserInfoManager.h"

namespace {

using game::HeroInfoManager;
using game::LevelInfoManager;
using game::UserInfoManager;

// Look managers up through Instance() again after Restart rather than keeping a reference from
// before it, because the engine they were loaded in is gone by then.
class ConfigTablesTest : public DataTest {
 protected:
  // Ids count up from 0 in argument order, so {0, 2} gives id 0 with unlockType 0 and id 1 with
  // unlockType 2. Members left out of the text take their new-row values.
  static std::string Heroes(std::initializer_list<int> unlockTypes) {
    std::string out = "[";
    int id = 0;
    for (int t : unlockTypes) {
      if (id) out += ",";
      out += R"({"id":)" + std::to_string(id++) + R"(,"name":"H","unlockType":)" + std::to_string(t) + "}";
    }
    return out + "]";
  }

  // Starts the managers as start-up does (tables first) and lets the loads complete.
  void LoadAll() {
    HeroInfoManager::Instance();
    LevelInfoManager::Instance();
    game::Sheet1Manager::Instance();
    UserInfoManager::Instance();
    // A failed ASSERT leaves this helper but not the calling test, which then goes on with
    // whatever has been loaded.
    ASSERT_TRUE(host_->RunUntil([] { return HeroInfoManager::Instance().isLoadSuccess; }, 10));
    // The wait above watches the hero table alone; this step is for work the other managers still
    // have pending.
    host_->Step();
  }

  // Keys and unlock flags of the player's skin records.
  static std::vector<std::pair<int, bool>> Skins() {
    // The list order is kept, so the ElementsAre checks pin the order of the records as well as
    // their content.
    std::vector<std::pair<int, bool>> out;
    for (const auto& r : UserInfoManager::Instance()._data.listSkinUIWatchAdInfo) out.emplace_back(r.id, r.isUnlock);
    return out;
  }

  // The focus loss must come first: StartEngine destroys the running host, and a change made
  // directly on _data has to be in the file before that.
  void Restart() {
    host_->GetEngine().DeliverApplicationFocus(false);  // saves the record
    StartEngine();
    LoadAll();
  }
};

using ::testing::ElementsAre;
using ::testing::Pair;

// A skin key is the hero id plus 1000, and unlockType 0 means free from the start. With {0, 2, 0}
// the keys 1000 and 1002 are unlocked, and the later of the two free heroes ends up as the skin in
// use.
TEST_F(ConfigTablesTest, SkinRecordsFollowTheHeroTableAcrossStarts) {
  WriteAsset("Tables/HeroInfo.json", Heroes({0, 2, 0}));
  LoadAll();
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, true), Pair(1001, false), Pair(1002, true)));
  EXPECT_EQ(UserInfoManager::Instance().GetSkinId(), 1002);
  auto& types = UserInfoManager::Instance()._data.listSkinUIWatchAdInfo;
  EXPECT_EQ(types[1].type, 2);

  // The player picks the first skin; a second start with the same table changes nothing.
  UserInfoManager::Instance()._data.skinId = 1000;
  // Hero 1002 is free as well, but it already has a record, so loading it again must not override
  // the player's choice of 1000.
  Restart();
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, true), Pair(1001, false), Pair(1002, true)));
  EXPECT_EQ(UserInfoManager::Instance().GetSkinId(), 1000);

  // Heroes added later get one record each; a free one becomes the skin in use.
  WriteAsset("Tables/HeroInfo.json", Heroes({0, 2, 0, 1, 0}));
  // Ids 3 and 4 are new here. Id 3 has unlockType 1 and stays locked; id 4 is free, so 1004
  // replaces the chosen 1000 while the three old records keep their state.
  Restart();
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, true), Pair(1001, false), Pair(1002, true), Pair(1003, false),
                                   Pair(1004, true)));
  EXPECT_EQ(UserInfoManager::Instance().GetSkinId(), 1004);
}

// No hero table (or an empty one) leaves the skin list empty; that record must load next time.
TEST_F(ConfigTablesTest, ARecordWithoutHeroesSurvivesTheNextStarts) {
  // The empty string stands for no file at all, because the write below is skipped for it; "[]" is
  // a file that parses to zero rows.
  for (const char* table : {"", "[]"}) {
    // FilesInDir leaves out the assets folder, so this clears the previous round's record and
    // keeps the tables.
    for (const auto& name : FilesInDir()) std::filesystem::remove_all(dir_ + "/" + name);
    if (*table) WriteAsset("Tables/HeroInfo.json", table);
    StartEngine();
    LoadAll();
    UserInfoManager::Instance().AddMoney(300);
    UserInfoManager::Instance().AddLevel(4);
    // The capture starts after the first load, so the warning count covers the two restarts alone.
    // The second restart reads a record that was itself written after loading one with an empty
    // skin list.
    engine::LogCapture capture;
    Restart();
    Restart();
    EXPECT_EQ(UserInfoManager::Instance().GetMoney(), 300) << table;
    // A new record starts at level 1, so adding 4 gives 5.
    EXPECT_EQ(UserInfoManager::Instance().GetLevel(), 5) << table;
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0) << table;
    std::vector<std::string> names = FilesInDir();
    // Apart from the settings file, the record must be the one file left, so a restart that put a
    // second copy beside it would fail here.
    std::erase(names, "settings.json");
    EXPECT_EQ(names, std::vector<std::string>{"UserInfo.json"}) << table;
  }
}

// 2147483647 + 1000 does not fit an int, so that row is skipped with a warning while the row with
// id 0 still gets its record 1000.
TEST_F(ConfigTablesTest, AHeroIdTooLargeForASkinKeyGetsNoRecord) {
  WriteAsset("Tables/HeroInfo.json", R"([{"id":0,"unlockType":0},{"id":2147483647,"unlockType":0}])");
  engine::LogCapture capture;
  LoadAll();
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, true)));
  // The file, the row and the value named: what a designer needs to find it.
  for (const char* part : {"Tables/HeroInfo.json", "[1].id", "2147483647 makes no skin key"})
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, part)) << part;
  game::HeroInfoBean big;
  big.id = INT_MAX;
  big.UnlockCount = 1;
  UserInfoManager::Instance().AddSkinAdValue(big, 1);  // no key, no change, no overflow
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, true)));
}

// Ids and keys come from files: every value converts without wrapping, or not at all.
TEST(SkinKeys, ConvertBothWaysOnlyWhereTheResultFits) {
  // Both conversions are tried on the same number. SkinKeyOf adds 1000 and accepts 0 to INT_MAX -
  // 1000; HeroIdOf subtracts 1000 and accepts 1000 and up. 999 thus has the key 1999 but no hero
  // id, as -1 fits an int yet is not an id.
  struct Case {
    int value;
    std::optional<int> key;     // SkinKeyOf(value)
    std::optional<int> heroId;  // HeroIdOf(value)
  } cases[] = {
      {INT_MIN, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt},
      {0, 1000, std::nullopt},
      {999, 1999, std::nullopt},
      {1000, 2000, 0},
      {INT_MAX - 1000, INT_MAX, INT_MAX - 2000},
      {INT_MAX - 999, std::nullopt, INT_MAX - 1999},
      {INT_MAX, std::nullopt, INT_MAX - 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::HeroInfoBean::SkinKeyOf(c.value), c.key) << c.value;
    EXPECT_EQ(game::HeroInfoBean::HeroIdOf(c.value), c.heroId) << c.value;
  }
}

// Each case spoils one value of a default config and expects exactly one fault, which also shows
// that the defaults pass. CheckGameConfig changes the config it is given, so a second call on the
// same object must find nothing. 3e38f is still a finite float: a test for infinity alone would
// let it through.
TEST(LoadChecks, TuningValuesPlayCannotUseAreNamedAndReplaced) {
  struct Case {
    const char* name;
    void (*spoil)(game::GameConfigBean&);
    const char* field;
  } cases[] = {
      {"huge end range", [](game::GameConfigBean& c) { c.mEndPosRange = {{1, 2}, {3e38f, 4}}; }, "mEndPosRange[1]"},
      {"negative end range", [](game::GameConfigBean& c) { c.mEndPosRange = {{-1, 2}}; }, "mEndPosRange[0]"},
      {"not a number", [](game::GameConfigBean& c) { c.mEndPosRange = {{0, NAN}}; }, "mEndPosRange[0]"},
      {"coins to fly", [](game::GameConfigBean& c) { c.numberForMoneyFly = INT_MAX; }, "numberForMoneyFly"},
      {"negative time", [](game::GameConfigBean& c) { c.ReviveCountDownTime = -1; }, "ReviveCountDownTime"},
      {"endless time", [](game::GameConfigBean& c) { c.ToastShowTime = INFINITY; }, "ToastShowTime"},
  };
  for (const auto& c : cases) {
    game::GameConfigBean config;
    c.spoil(config);
    auto faults = game::CheckGameConfig("Config/GameConfig.asset", config);
    // ASSERT rather than EXPECT, because faults[0] is read next and must exist.
    ASSERT_EQ(faults.size(), 1u) << c.name;
    EXPECT_EQ(faults[0].file, "Config/GameConfig.asset");
    EXPECT_EQ(faults[0].field, c.field) << c.name;
    EXPECT_TRUE(game::CheckGameConfig("Config/GameConfig.asset", config).empty()) << c.name << ": replaced";
  }
  game::GameConfigBean good;
  good.mEndPosRange = {{0, 10000}};
  EXPECT_TRUE(game::CheckGameConfig("Config/GameConfig.asset", good).empty());
}

// Faults come back in row order, and one value can raise more than one: the id of row 2 is
// reported twice. The price is corrected in the vector passed in, so the caller's rows change.
TEST(LoadChecks, HeroRowsNameTheirRowAndANegativePriceBecomesZero) {
  std::vector<game::HeroInfoBean> rows(3);
  rows[0].id = 0;
  rows[1].id = 1;
  rows[1].UnlockCount = -500;  // "buying" it would pay the player
  // INT_MIN is written as a subtraction because 2147483648 by itself does not fit an int.
  rows[2].id = -2147483647 - 1;
  auto faults = game::CheckHeroRows("Tables/HeroInfo.json", rows);
  std::vector<std::string> fields;
  for (const auto& f : faults) fields.push_back(f.field);
  EXPECT_THAT(fields, ElementsAre("[1].UnlockCount", "[2].id", "[2].id"));
  EXPECT_EQ(rows[1].UnlockCount, 0);
}

// 1004 is the record's default here and not a key from the table, whose records end at 1002. The
// skin in use can therefore have no record in the list.
TEST_F(ConfigTablesTest, NoFreeHeroKeepsTheDefaultSkin) {
  WriteAsset("Tables/HeroInfo.json", Heroes({1, 2, 3}));
  LoadAll();
  EXPECT_THAT(Skins(), ElementsAre(Pair(1000, false), Pair(1001, false), Pair(1002, false)));
  EXPECT_EQ(UserInfoManager::Instance().GetSkinId(), 1004);
}

// The first Instance call only begins the load: until the host steps, isOnLoad is set and there
// are no rows to rely on. Unknown members such as "extra" are ignored.
TEST_F(ConfigTablesTest, LoadingFlagsAndRows) {
  WriteAsset("Tables/LevelInfo.json", R"([{"id":1,"name":"Level1","extra":true},{"name":"Level2"}])");
  auto& levels = LevelInfoManager::Instance();
  EXPECT_TRUE(levels.isOnLoad);
  EXPECT_FALSE(levels.isLoadSuccess);
  host_->Step();
  EXPECT_FALSE(levels.isOnLoad);
  EXPECT_TRUE(levels.isLoadSuccess);
  EXPECT_EQ(levels.TableAddressText(), "Tables/LevelInfo.json");
  ASSERT_EQ(levels.GetAllConfig().size(), 2u);
  // Equal addresses show that callers get the manager's own rows and not a fresh copy per call.
  EXPECT_EQ(&levels.GetAllConfig(), &levels.GetAllConfig());
  // GetConfig takes a position counted from 0, not an id: position 1 is "Level2", although the row
  // with id 1 is "Level1".
  EXPECT_EQ(levels.GetConfig(1).name, "Level2");
  EXPECT_EQ(levels.GetConfig(1).id, 0);  // absent member: the new-row value
  EXPECT_THROW(levels.GetConfig(2), std::out_of_range);
  EXPECT_THROW(levels.GetConfig(-1), std::out_of_range);
  std::set<std::string> drawn;
  // If both rows are equally likely, 50 draws miss one of them with a chance of 2 / 2^50, so this
  // does not fail by bad luck in practice.
  for (int i = 0; i < 50; ++i) drawn.insert(levels.GetRandomLevel()->name);
  EXPECT_EQ(drawn, (std::set<std::string>{"Level1", "Level2"}));

  // Loading again returns to loading; the next text replaces the rows.
  WriteAsset("Tables/LevelInfo.json", R"([{"id":9,"name":"Only"}])");
  // The loader must drop the text it holds for this address before InitConfig asks for it again,
  // so that the new file is what gets read.
  host_->GetEngine().System<engine::AssetLoader>().Evict("Tables/LevelInfo.json");
  levels.InitConfig();
  EXPECT_FALSE(levels.isLoadSuccess);
  host_->Step();
  // One row, not three: a reload replaces the earlier rows instead of adding to them.
  ASSERT_EQ(levels.GetAllConfig().size(), 1u);
  EXPECT_EQ(levels.GetConfig(0).id, 9);
}

// isLoadSuccess says that loading has finished, not that rows were found. Callers must be ready
// for an empty table, where GetRandomLevel returns nullopt.
TEST_F(ConfigTablesTest, AMissingTableIsLoadedAndEmpty) {
  engine::LogCapture capture;
  auto& levels = LevelInfoManager::Instance();
  host_->Step();
  EXPECT_TRUE(levels.isLoadSuccess);
  EXPECT_TRUE(levels.GetAllConfig().empty());
  EXPECT_EQ(levels.GetRandomLevel(), std::nullopt);
}

// One bad row costs the whole table: in the second case the valid first row is dropped too. The
// message gives the path to the faulty member, such as '[0].id'.
TEST_F(ConfigTablesTest, AMalformedTableLogsOneErrorAndIsEmpty) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {R"({"id":0,"name":"Level1"})", "top level: expected an array, got object"},
      {R"([{"id":0},"Level2"])", "member '[1]': expected an object, got string"},
      {R"([{"id":"one","name":"Level1"}])", "member '[0].id': expected an integer, got string"},
      {R"([{"id":0,"name":"Level1"},)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    // A new engine per case, because a manager that has already loaded would not read the next
    // text on a plain Instance call.
    StartEngine();
    WriteAsset("Tables/LevelInfo.json", c.text);
    engine::LogCapture capture;
    auto& levels = LevelInfoManager::Instance();
    host_->Step();
    EXPECT_TRUE(levels.isLoadSuccess) << c.text;
    EXPECT_TRUE(levels.GetAllConfig().empty()) << c.text;
    ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1) << c.text;
    const std::string& line = capture.Records().back().message;
    EXPECT_THAT(line, ::testing::HasSubstr("Tables/LevelInfo.json")) << c.text;
    EXPECT_THAT(line, ::testing::HasSubstr(c.fault)) << line;
  }
}

TEST_F(ConfigTablesTest, ShippedTablesAreSoundGameData) {
  // Must be set before StartEngine, which reads it when it builds the engine's configuration.
  assetsDir_ = RUNNER_SOURCE_DIR "/assets";
  StartEngine();
  engine::LogCapture capture;
  LoadAll();
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

  const auto& heroes = HeroInfoManager::Instance().GetAllConfig();
  ASSERT_GE(heroes.size(), 8u);
  std::map<int, int> perType;
  std::set<std::string> names, icons;
  for (size_t i = 0; i < heroes.size(); ++i) {
    const auto& h = heroes[i];
    // Id and position must agree, so that GetConfig(id) finds the hero with that id.
    EXPECT_EQ(h.id, static_cast<int>(i));
    ++perType[h.unlockType];
    names.insert(h.name);
    icons.insert(h.source_name);
    EXPECT_FALSE(h.Des.empty()) << h.name;
    EXPECT_GE(h.life_count, 1) << h.name;
    EXPECT_GT(h.coin_Range, 0) << h.name;
    EXPECT_GT(h.prop_range, 0) << h.name;
    EXPECT_GT(h.rush_time_rate, 0) << h.name;
    EXPECT_GT(h.speed_rate, -1) << h.name;
    if (h.unlockType == 1 || h.unlockType == 2) {
      EXPECT_GT(h.UnlockCount, 0) << h.name;
    }
  }
  // The map yields 0 for a type that no hero has, so a missing type fails these checks like any
  // other wrong count.
  EXPECT_GE(perType[0], 2);
  EXPECT_GE(perType[1], 1);
  EXPECT_GE(perType[2], 1);
  EXPECT_EQ(perType[3], 1);  // one next-day gift: the gift unlocks the first of them only
  // A set drops duplicates, so equal sizes mean that no two heroes share a name; icons and level
  // names are checked the same way.
  EXPECT_EQ(names.size(), heroes.size());
  EXPECT_EQ(icons.size(), heroes.size());

  const auto& levels = LevelInfoManager::Instance().GetAllConfig();
  ASSERT_GE(levels.size(), 10u);
  std::set<std::string> levelNames;
  for (const auto& l : levels) levelNames.insert(l.name);
  EXPECT_EQ(levelNames.size(), levels.size());
  EXPECT_TRUE(game::Sheet1Manager::Instance().isLoadSuccess);
  EXPECT_FALSE(game::Sheet1Manager::Instance().GetAllConfig().empty());
}

}  // namespace
