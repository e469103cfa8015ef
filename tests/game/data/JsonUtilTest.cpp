#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/data/HeroInfoBean.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoModel.h"

namespace {

using game::JsonError;
using game::JsonUtil;
using game::UserInfoModel;

UserInfoModel Sample() {
  UserInfoModel m;
  m.currentVersion = "1.2.3";
  m.money = 9000000000LL;  // past 32 bits
  m.skinId = 1002;
  m.leveleId = 12;
  m.coinAddCount = 1.5f;
  m.listSkinUIWatchAdInfo = {{1000, 0, 0, true}, {1001, 2.5f, 2, false}};
  m.isGetNextDayInfo = true;
  m.mLastLogin = {2026, 12, 29, 22, 16, 18};
  return m;
}

TEST(JsonUtil, RecordToJsonWritesEveryMemberInOrder) {
  UserInfoModel m;
  m.currentVersion = "0.1.0";
  m.mLastLogin = {2026, 12, 29, 22, 16, 18};
  EXPECT_EQ(JsonUtil::RecordToJson(m),
            R"({"currentVersion":"0.1.0","isFirstLoad":0,"money":0,"skinId":1004,"leveleId":1,"dashCount":0,)"
            R"("magentCount":0,"sheildCount":0,"coinAddCount":1.0,"listSkinUIWatchAdInfo":[],)"
            R"("isGetNextDayInfo":false,"mLastLogin":"2026-12-29T22:16:18"})");
}

TEST(JsonUtil, RecordRoundTrips) {
  UserInfoModel m = Sample();
  m.currentVersion = "quote \" backslash \\ newline \n tab \t ctrl \x01 ✓";
  std::string text = JsonUtil::RecordToJson(m);
  // The writer's text is plain JSON any reader accepts.
  EXPECT_EQ(nlohmann::json::parse(text)["currentVersion"], m.currentVersion);
  auto back = JsonUtil::RecordFromJson<UserInfoModel>(text);
  EXPECT_EQ(JsonUtil::RecordToJson(back), text);
  EXPECT_EQ(back.money, 9000000000LL);
  EXPECT_FLOAT_EQ(back.listSkinUIWatchAdInfo[1].value, 2.5f);
}

TEST(JsonUtil, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
  UserInfoModel m = UserInfoModel::Fresh();
  JsonUtil::RecordFromJson(R"({"money":77,"somethingNew":[1,2],"listSkinUIWatchAdInfo":[{"id":1003}]})", m);
  EXPECT_EQ(m.money, 77);
  EXPECT_EQ(m.leveleId, 1);
  EXPECT_EQ(m.skinId, 1004);
  EXPECT_FLOAT_EQ(m.coinAddCount, 1.0f);
  ASSERT_EQ(m.listSkinUIWatchAdInfo.size(), 1u);
  EXPECT_EQ(m.listSkinUIWatchAdInfo[0].id, 1003);
  EXPECT_FALSE(m.listSkinUIWatchAdInfo[0].isUnlock);
}

TEST(JsonUtil, DateTimeReadsIsoTextOrEpochSeconds) {
  auto m = JsonUtil::RecordFromJson<UserInfoModel>(R"({"mLastLogin":"2026-12-29T22:16:18"})");
  EXPECT_EQ(m.mLastLogin, (engine::LocalDateTime{2026, 12, 29, 22, 16, 18}));
  std::time_t t = engine::Clock::FromLocal({2025, 3, 4, 5, 6, 7});
  m = JsonUtil::RecordFromJson<UserInfoModel>(R"({"mLastLogin":)" + std::to_string(t) + "}");
  EXPECT_EQ(m.mLastLogin, (engine::LocalDateTime{2025, 3, 4, 5, 6, 7}));
}

TEST(JsonUtil, MalformedTextAndWrongTypesNameTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"", "not valid JSON"},
      {R"({"money":12,"skin)", "not valid JSON"},
      {"[]", "top level: expected an object, got array"},
      {R"({"money":"12"})", "member 'money': expected an integer, got string"},
      {R"({"leveleId":2.5})", "member 'leveleId': expected an integer, got a number"},
      {R"({"skinId":3000000000})", "member 'skinId': expected an integer in range"},
      {R"({"isGetNextDayInfo":1})", "member 'isGetNextDayInfo': expected true or false"},
      {R"({"listSkinUIWatchAdInfo":{}})", "member 'listSkinUIWatchAdInfo': expected an array"},
      {R"({"listSkinUIWatchAdInfo":[{"id":1},{"value":"x"}]})", "member 'listSkinUIWatchAdInfo[1].value': expected a number"},
      {R"({"mLastLogin":"yesterday"})", "member 'mLastLogin': expected a date-time"},
  };
  for (const auto& c : cases) {
    try {
      JsonUtil::RecordFromJson<UserInfoModel>(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

TEST(JsonUtil, ObjectFromJsonReadsRowLists) {
  EXPECT_TRUE(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>("[]").empty());
  auto rows = JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>(
      R"([{"id":0,"name":"A","Des":null,"coin_Range":1},{"id":1,"Double_En":true,"extra":"ignored"}])");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "A");
  EXPECT_EQ(rows[0].Des, "");
  EXPECT_FLOAT_EQ(rows[0].coin_Range, 1.0f);
  EXPECT_TRUE(rows[1].Double_En);
  EXPECT_EQ(rows[1].name, "");
  EXPECT_THROW(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>(R"({"id":0})"), JsonError);
  EXPECT_THROW(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>("[1,2]"), JsonError);
}

// The reader is our own; it must agree with a general JSON parser on what is JSON at all.
TEST(JsonUtil, ReaderAcceptsAndRejectsWhatJsonDoes) {
  const char* valid[] = {
      "\xEF\xBB\xBF{\"currentVersion\":\"bom\"}",
      " {\n \"currentVersion\" : \"a\\\"b\\\\c\\/d\\u00e9\\ud83d\\ude00\\n\" } \n",
      R"({"money":-0,"coinAddCount":-1.5e-3,"extra":{"deep":[[[{"x":null}]],true,false,1e300]}})",
      R"({"money":9223372036854775807,"unused":18446744073709551615})",
      R"({"listSkinUIWatchAdInfo":[ ]})",
  };
  for (const char* text : valid) {
    ASSERT_NO_THROW(nlohmann::json::parse(text)) << text;
    EXPECT_NO_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text)) << text;
  }
  auto m = JsonUtil::RecordFromJson<UserInfoModel>(valid[1]);
  EXPECT_EQ(m.currentVersion, "a\"b\\c/d\u00e9\U0001F600\n");

  const char* invalid[] = {
      "{", "{\"money\":1,}", "{\"money\":01}", "{\"money\":1.}", "{\"money\":.5}", "{\"money\":+1}",
      "{\"money\":1}{}", "{money:1}", "{\"currentVersion\":\"tab\there\"}", "{\"currentVersion\":\"\\x\"}",
      "{\"currentVersion\":\"\\ud83d\"}", "{\"a\":[1 2]}", "{\"a\":tru}", "{\"a\" 1}", "[1,]",
  };
  for (const char* text : invalid) {
    EXPECT_ANY_THROW(nlohmann::json::parse(text)) << text;
    EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text), JsonError) << text;
  }
  std::string deep(100000, '[');
  EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>("{\"x\":" + deep), JsonError);
}

// A save cut short anywhere (a full disk, a crash of an older writer) is refused, never misread.
TEST(JsonUtil, EveryTruncationOfARecordIsRejected) {
  UserInfoModel m = Sample();
  m.currentVersion = "esc \" \\ \u00e9";
  std::string text = JsonUtil::RecordToJson(m);
  for (size_t n = 0; n < text.size(); ++n)
    EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>(std::string_view(text).substr(0, n)), JsonError) << n;
  EXPECT_NO_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text));
}

TEST(JsonUtil, SyntaxErrorsTellWhere) {
  try {
    JsonUtil::RecordFromJson<UserInfoModel>("{\n  \"money\": 12,\n  \"skinId\": ]\n}");
    ADD_FAILURE();
  } catch (const JsonError& e) {
    EXPECT_STREQ(e.what(), "not valid JSON: line 3, column 13: unexpected character ']'");
  }
}

}  // namespace
