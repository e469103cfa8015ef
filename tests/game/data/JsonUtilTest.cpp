/*
 * Checks that game records survive the trip to JSON text and back, and that damaged text is
 * refused with a message naming the fault. The round trips write a UserInfoModel, read it again
 * and compare the record or its second writing, with nlohmann::json beside them as an independent
 * judge of what is JSON. Faults arrive as JsonError, which FaultOf turns into text that a matcher
 * can inspect. Unreadable dates take another path: the field keeps its value and a FallbackNotes
 * object alive during the read collects a note. RecordGenerator feeds the random round trip from a
 * fixed seed.
 */
#include <gmock/gmock.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <random>

#include <nlohmann/json.hpp>

#include "game/data/HeroInfoBean.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoModel.h"

namespace {

using game::JsonError;
using game::JsonUtil;
using game::UserInfoModel;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The fault a text gets from the reader, or "" when it reads.
std::string FaultOf(const std::string& text) {
  // Any exception other than JsonError passes through here and fails the calling test, so a reader
  // that let a standard library exception escape would be noticed.
  try {
    JsonUtil::RecordFromJson<UserInfoModel>(text);
    return "";
  } catch (const JsonError& e) {
    return e.what();
  }
}

// A record whose listed members differ from the defaults, so a member lost on the way shows up as
// a difference. The fractions 1.5 and 2.5 are exact in binary, which keeps rounding out of the
// comparisons. Members not set here keep the model's own defaults.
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
  // The whole text is compared, so this pins the member order, the defaults and the number forms
  // at once. A whole float keeps its fraction (1.0, not 1), an empty list is written as [], and
  // the date carries no time zone. A new member in the model has to be added here too.
  EXPECT_EQ(JsonUtil::RecordToJson(m),
            R"({"currentVersion":"0.1.0","isFirstLoad":0,"money":0,"skinId":1004,"leveleId":1,"dashCount":0,)"
            R"("magentCount":0,"sheildCount":0,"coinAddCount":1.0,"listSkinUIWatchAdInfo":[],)"
            R"("isGetNextDayInfo":false,"mLastLogin":"2026-12-29T22:16:18"})");
}

TEST(JsonUtil, RecordRoundTrips) {
  UserInfoModel m = Sample();
  // Quote, backslash, newline, tab and the control byte 0x01 may not stand raw inside a JSON
  // string, so each needs an escape. The check mark is a multi-byte UTF-8 character.
  m.currentVersion = "quote \" backslash \\ newline \n tab \t ctrl \x01 ✓";
  std::string text = JsonUtil::RecordToJson(m);
  // The writer's text is plain JSON any reader accepts.
  EXPECT_EQ(nlohmann::json::parse(text)["currentVersion"], m.currentVersion);
  auto back = JsonUtil::RecordFromJson<UserInfoModel>(text);
  // Writing the read record again and comparing texts covers each member the writer knows, without
  // a list of fields to keep up to date here.
  EXPECT_EQ(JsonUtil::RecordToJson(back), text);
  // 9000000000 is above 4294967295, the largest unsigned 32-bit value, so a pass through a 32-bit
  // integer would change it.
  EXPECT_EQ(back.money, 9000000000LL);
  EXPECT_FLOAT_EQ(back.listSkinUIWatchAdInfo[1].value, 2.5f);
}

TEST(JsonUtil, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
  UserInfoModel m = UserInfoModel::Fresh();
  // This overload fills a record that already exists, so what the text leaves out keeps the value
  // from Fresh(). The same holds one level down: the list element names just its id, and its
  // isUnlock stays false.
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
  // The epoch number for a local time depends on the machine's time zone. Getting it from the
  // Clock instead of writing it out lets the test hold in any zone, provided the reader converts
  // back to local time.
  std::time_t t = engine::Clock::FromLocal({2025, 3, 4, 5, 6, 7});
  m = JsonUtil::RecordFromJson<UserInfoModel>(R"({"mLastLogin":)" + std::to_string(t) + "}");
  EXPECT_EQ(m.mLastLogin, (engine::LocalDateTime{2025, 3, 4, 5, 6, 7}));
}

TEST(JsonUtil, MalformedTextAndWrongTypesNameTheFault) {
  // Each text has one fault, and the message must name the member by its path. In the last case
  // the first list element is good and the second is not, hence index [1]. An integer field
  // refuses 2.5 instead of cutting it to 2, and 3000000000 is refused for skinId because an int
  // ends at 2147483647.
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
  };
  for (const auto& c : cases) {
    try {
      JsonUtil::RecordFromJson<UserInfoModel>(c.text);
      // Reached when no exception came, which would otherwise let a wrongly accepted text pass
      // unnoticed.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const JsonError& e) {
      // The expected fault is searched for as a part of the message, so the reader may put more
      // text around it.
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.text << " -> " << e.what();
    }
  }
}

TEST(JsonUtil, ObjectFromJsonReadsRowLists) {
  EXPECT_TRUE(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>("[]").empty());
  // Null for a string member reads as the empty string, the same result as leaving the member out,
  // and the integer 1 is taken for a float. Members the bean doesn't know are skipped.
  auto rows = JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>(
      R"([{"id":0,"name":"A","Des":null,"coin_Range":1},{"id":1,"Double_En":true,"extra":"ignored"}])");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "A");
  EXPECT_EQ(rows[0].Des, "");
  EXPECT_FLOAT_EQ(rows[0].coin_Range, 1.0f);
  EXPECT_TRUE(rows[1].Double_En);
  EXPECT_EQ(rows[1].name, "");
  // The shape must match at both levels: a single object is not accepted as a list of one, and a
  // list of plain numbers is not accepted as rows.
  EXPECT_THROW(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>(R"({"id":0})"), JsonError);
  EXPECT_THROW(JsonUtil::ObjectFromJson<std::vector<game::HeroInfoBean>>("[1,2]"), JsonError);
}

// The reader is our own; it must agree with a general JSON parser on what is JSON at all.
TEST(JsonUtil, ReaderAcceptsAndRejectsWhatJsonDoes) {
  // Forms a hand-written reader easily gets wrong: a byte order mark, blanks around every token,
  // each kind of escape, negative zero, exponents and deep values under an unknown member.
  // 18446744073709551615 is the largest unsigned 64-bit number; it doesn't fit money's signed type
  // but is accepted in a member that gets ignored.
  const char* valid[] = {
      "\xEF\xBB\xBF{\"currentVersion\":\"bom\"}",
      " {\n \"currentVersion\" : \"a\\\"b\\\\c\\/d\\u00e9\\ud83d\\ude00\\n\" } \n",
      R"({"money":-0,"coinAddCount":-1.5e-3,"extra":{"deep":[[[{"x":null}]],true,false,1e300]}})",
      R"({"money":9223372036854775807,"unused":18446744073709551615})",
      R"({"listSkinUIWatchAdInfo":[ ]})",
  };
  for (const char* text : valid) {
    // The general parser is asked first, so a mistake in the table itself stops the test here and
    // isn't blamed on the reader.
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    EXPECT_NO_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text)) << text;
  }
  auto m = JsonUtil::RecordFromJson<UserInfoModel>(valid[1]);
  EXPECT_EQ(m.currentVersion, "a\"b\\c/d\u00e9\U0001F600\n");

  // Near misses of valid JSON: trailing commas, a leading zero, a bare decimal point, a plus sign,
  // text after the end, an unquoted name, a raw tab in a string, an unknown escape and half of a
  // surrogate pair. Several sit in the unknown member "a", so skipping a value must check its
  // syntax as well.
  const char* invalid[] = {
      "{", "{\"money\":1,}", "{\"money\":01}", "{\"money\":1.}", "{\"money\":.5}", "{\"money\":+1}",
      "{\"money\":1}{}", "{money:1}", "{\"currentVersion\":\"tab\there\"}", "{\"currentVersion\":\"\\x\"}",
      "{\"currentVersion\":\"\\ud83d\"}", "{\"a\":[1 2]}", "{\"a\":tru}", "{\"a\" 1}", "[1,]",
  };
  for (const char* text : invalid) {
    EXPECT_FALSE(nlohmann::json::accept(text)) << text;
    EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text), JsonError) << text;
  }
  // A reader that calls itself for each bracket would run out of stack on 100000 levels, so the
  // depth limit has to strike first and end in an ordinary JsonError.
  std::string deep(100000, '[');
  EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>("{\"x\":" + deep), JsonError);
  // Here the brackets are balanced, 64 arrays inside one object, so depth is the one thing left to
  // complain about.
  EXPECT_THAT(FaultOf("{\"x\":" + std::string(64, '[') + std::string(64, ']') + "}"), HasSubstr("nested more than"));
}

// A save cut short anywhere (a full disk, a crash of an older writer) is refused, never misread.
TEST(JsonUtil, EveryTruncationOfARecordIsRejected) {
  UserInfoModel m = Sample();
  // The escapes and the two-byte é give the loop cuts in the middle of an escape and between the
  // bytes of a character.
  m.currentVersion = "esc \" \\ \u00e9";
  std::string text = JsonUtil::RecordToJson(m);
  // The lengths run from 0, the empty text, to one byte short of the whole. Since the closing
  // brace is the last byte, each of these prefixes lacks at least that.
  for (size_t n = 0; n < text.size(); ++n)
    EXPECT_THROW(JsonUtil::RecordFromJson<UserInfoModel>(std::string_view(text).substr(0, n)), JsonError) << n;
  // The uncut text must read, or the refusals above would prove nothing about the cuts.
  EXPECT_NO_THROW(JsonUtil::RecordFromJson<UserInfoModel>(text));
}

TEST(JsonUtil, SyntaxErrorsTellWhere) {
  try {
    JsonUtil::RecordFromJson<UserInfoModel>("{\n  \"money\": 12,\n  \"skinId\": ]\n}");
    ADD_FAILURE();
  } catch (const JsonError& e) {
    EXPECT_THAT(e.what(), StartsWith("not valid JSON: line 3, column 13: unexpected ']'"));
  }
}

}  // namespace

namespace {

// Records of every shape the game can hold: empty and long lists, the ends of every number type,
// and texts with quotes, control bytes, every UTF-8 length and the edges of Unicode.
class RecordGenerator {
 public:
  explicit RecordGenerator(uint32_t seed) : rng_(seed) {}

  // All draws come from one generator, so adding or moving a draw changes the records that follow
  // for the same seed.
  UserInfoModel Next() {
    UserInfoModel m;
    m.currentVersion = Text();
    m.isFirstLoad = Int32();
    m.money = Int64();
    m.skinId = Int32();
    m.leveleId = Int32();
    m.dashCount = Int32();
    m.magentCount = Int32();
    m.sheildCount = Int32();
    m.coinAddCount = Float();
    // The list is empty in 3 of 8 records on average: one quarter from the first draw, plus one
    // sixth of the remaining three quarters. Otherwise it has one to five rows.
    size_t n = Pick(4) == 0 ? 0 : Pick(6);
    for (size_t i = 0; i < n; ++i) m.listSkinUIWatchAdInfo.push_back({Int32(), Float(), Int32(), Pick(2) == 1});
    m.isGetNextDayInfo = Pick(2) == 1;
    m.mLastLogin = Date();
    return m;
  }

 private:
  // Gives a number from 0 to n - 1, each equally likely. n must be at least 1, because for 0 the
  // unsigned n - 1 wraps to the largest size_t.
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  // One time in three this picks a listed edge value, otherwise any value of the type. A plain
  // uniform draw over 64 bits would practically never hit the extremes.
  template <class T>
  T Edge(std::initializer_list<T> edges) {
    if (Pick(3) == 0) return edges.begin()[Pick(edges.size())];
    return std::uniform_int_distribution<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(rng_);
  }
  int Int32() { return Edge<int>({INT_MIN, INT_MAX, 0, -1, 1, 1004}); }
  // 9007199254740993 is 2^53 + 1, the first positive integer a double can't hold, so a reader that
  // takes integers through a double would return a different number.
  int64_t Int64() { return Edge<int64_t>({INT64_MIN, INT64_MAX, 0, -1, 9007199254740993LL}); }
  float Float() {
    static const float edges[] = {0.0f, -0.0f, 1.0f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 16777217.0f, 0.1f};
    if (Pick(3) == 0) return edges[Pick(std::size(edges))];
    // Random bits copied into a float spread the draws over all exponents, tiny and huge alike,
    // where a uniform range would give almost nothing but huge values. Infinities and NaN are
    // drawn again because JSON has no number for them; they make up 1 in 256 bit patterns, so the
    // loop soon ends.
    for (;;) {
      uint32_t bits = static_cast<uint32_t>(rng_());
      float f;
      std::memcpy(&f, &bits, sizeof f);
      if (std::isfinite(f)) return f;
    }
  }
  std::string Text() {
    static const char* const pieces[] = {"", "a", "\"", "\\", "/", "\n", "\r", "\t", "\b", "\f", std::string_view("\0", 1).data(),
                                         "\x01", "\x1f", "\x7f", "\u00e9", "\u20ac", "\u2028", "\ufeff", "\uffff",
                                         "\U0001F600", "\U0010FFFF", "{\"money\":1}", " ", "1.0"};
    std::string out;
    for (size_t i = Pick(8); i > 0; --i) {
      // The test for index 10 below is tied to the place of the NUL piece in the table. A piece
      // inserted before it moves that index.
      size_t k = Pick(std::size(pieces));
      // The NUL piece is one byte long; strlen would call it empty.
      out.append(pieces[k], k == 10 ? 1 : std::strlen(pieces[k]));
    }
    return out;
  }
  engine::LocalDateTime Date() {
    engine::LocalDateTime t;
    // A third of the dates use year 9999 or 0, the ends of the four-digit range; the rest fall in
    // 1970 to 2069.
    t.year = static_cast<int>(Pick(3) == 0 ? (Pick(2) ? 9999 : 0) : 1970 + Pick(100));
    t.month = static_cast<int>(1 + Pick(12));
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    t.day = static_cast<int>(1 + Pick(static_cast<size_t>(days[t.month - 1])));
    // The table allows 29 days for February, and this line takes the 29th back in common years:
    // 2001 gets the 28th, while 2000 and 0 keep the 29th as multiples of 400. Without it the
    // reader would rightly refuse some generated dates.
    if (t.month == 2 && t.day == 29 && !((t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0)) t.day = 28;
    t.hour = static_cast<int>(Pick(24));
    t.minute = static_cast<int>(Pick(60));
    t.second = static_cast<int>(Pick(60));
    return t;
  }
  std::mt19937 rng_;
};

}  // namespace

TEST(JsonUtil, WhateverIsWrittenReadsBackToAnEqualRecord) {
  RecordGenerator gen(20261229);
  for (int i = 0; i < 2000; ++i) {
    UserInfoModel m = gen.Next();
    std::string text = JsonUtil::RecordToJson(m);
    UserInfoModel back;
    try {
      back = JsonUtil::RecordFromJson<UserInfoModel>(text);
    } catch (const JsonError& e) {
      // A refusal is reported with its text and the loop moves on, so one bad record doesn't hide
      // the others.
      ADD_FAILURE() << e.what() << "\n" << text;
      continue;
    }
    EXPECT_TRUE(back == m) << text << "\nread back as\n" << JsonUtil::RecordToJson(back);
    EXPECT_EQ(JsonUtil::RecordToJson(back), text);
    // Plain JSON that any reader takes, member for member.
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), nlohmann::ordered_json::parse(JsonUtil::RecordToJson(back)).dump());
  }
}

// The fresh record of a start without heroes: an empty list with members after it.
TEST(JsonUtil, EmptyContainersAmongMembersReadAndMissingCommasDoNot) {
  UserInfoModel m = UserInfoModel::Fresh();
  m.money = 120;
  EXPECT_TRUE(JsonUtil::RecordFromJson<UserInfoModel>(JsonUtil::RecordToJson(m)) == m);
  // After an empty list or object the reader must still expect a comma, for known and unknown
  // members alike. The texts below leave that comma out and have to fail.
  EXPECT_EQ(FaultOf(R"({"listSkinUIWatchAdInfo":[],"extra":{},"money":5,"leveleId":2})"), "");
  EXPECT_EQ(JsonUtil::RecordFromJson<UserInfoModel>(R"({"extra":{},"money":5})").money, 5);
  for (const char* text : {R"({"listSkinUIWatchAdInfo":[]"money":5})", R"({"extra":{}"money":5})",
                           R"({"extra":[[],[]"x"]})", R"({"extra":[{}{}]})"})
    EXPECT_THAT(FaultOf(text), StartsWith("not valid JSON")) << text;
}

TEST(JsonUtil, ADateThatCannotBeReadKeepsItsFieldAndTheRestOfTheRecord) {
  // Dates of the wrong form, dates the calendar lacks (2025 is no leap year), times past 23:59:59,
  // and values that are no usable epoch second.
  const char* unreadable[] = {
      R"("2026-02-31T10:00:00")", R"("2025-02-29")",          R"("2026-12-29T22:16:18junk")",
      R"("2026-12-29T24:00:00")", R"("2026-12-29T22:16:60")", R"("2026-1-29T22:16:18")",
      R"("99-01-01")",            R"("yesterday")",           "1e20",
      "-1e20",                    "253402387200000",          "1.5",
      "true",
  };
  // A real date unlike any in the table, so a field that was kept can be told from one that was
  // reset or half filled.
  const engine::LocalDateTime before{2026, 5, 6, 7, 8, 9};
  for (const char* value : unreadable) {
    UserInfoModel m;
    m.mLastLogin = before;
    // The notes object isn't passed to the read, so it has to exist before the read starts. A new
    // one for each value keeps the count at one.
    game::jsonfields::FallbackNotes notes;
    // The bad date stands between two good members: money shows that what came before it survives,
    // leveleId that reading goes on after it.
    JsonUtil::RecordFromJson(std::string(R"({"money":42,"mLastLogin":)") + value + R"(,"leveleId":7})", m);
    EXPECT_EQ(m.mLastLogin, before) << value;
    EXPECT_EQ(m.money, 42) << value;
    EXPECT_EQ(m.leveleId, 7) << value;
    ASSERT_EQ(notes.Notes().size(), 1u) << value;
    EXPECT_THAT(notes.Notes()[0], StartsWith("member 'mLastLogin': expected")) << value;
  }
}

TEST(JsonUtil, EveryDateTheWriterWritesReadsBack) {
  // The reader takes more than the writer makes: a date without a time means midnight, and a blank
  // may replace the T. Years may have more than four digits or a minus sign.
  struct {
    const char* value;
    engine::LocalDateTime want;
  } read[] = {
      {R"("2024-02-29T23:59:59")", {2024, 2, 29, 23, 59, 59}},
      {R"("2000-02-29")", {2000, 2, 29, 0, 0, 0}},
      {R"("9999-12-31 23:59:59")", {9999, 12, 31, 23, 59, 59}},
      {R"("0000-01-01T00:00:00")", {0, 1, 1, 0, 0, 0}},
      {R"("10000-01-01T00:00:00")", {10000, 1, 1, 0, 0, 0}},  // a clock set far ahead
      {R"("-001-03-01T12:00:00")", {-1, 3, 1, 12, 0, 0}},
  };
  for (const auto& c : read) {
    auto m = JsonUtil::RecordFromJson<UserInfoModel>(std::string(R"({"mLastLogin":)") + c.value + "}");
    EXPECT_EQ(m.mLastLogin, c.want) << c.value;
    EXPECT_TRUE(JsonUtil::RecordFromJson<UserInfoModel>(JsonUtil::RecordToJson(m)) == m) << c.value;
  }
  // The smallest int is written as -2147483647 - 1 because 2147483648 is no int literal; its wider
  // type would clash with the other elements of the list.
  for (int year : {10000, 99999, 2147483647, -1, -2024, -2147483647 - 1}) {
    UserInfoModel m;
    m.mLastLogin = {year, 12, 31, 23, 59, 59};
    game::jsonfields::FallbackNotes notes;
    EXPECT_EQ(JsonUtil::RecordFromJson<UserInfoModel>(JsonUtil::RecordToJson(m)).mLastLogin, m.mLastLogin) << year;
    // An empty list of notes shows that the date itself was read, with no fallback involved.
    EXPECT_TRUE(notes.Notes().empty()) << year;
  }
}

TEST(JsonUtil, NumbersOutsideTheirFieldAreRefusedNeverWrapped) {
  // Each number lies just past its field's range or far beyond it. 9223372036854775808 is one more
  // than the largest int64_t, and -9223372036854777856.0 is the next double below the smallest
  // one, since doubles lie 2048 apart there.
  const char* refused[] = {
      R"({"money":9223372036854775808})",     R"({"money":9223372036854775808.0})",
      R"({"money":-9223372036854777856.0})",  R"({"skinId":2147483648})",
      R"({"skinId":-2147483649})",            R"({"skinId":2147483648.0})",
      R"({"coinAddCount":1e39})",             R"({"coinAddCount":-3.4028236e38})",
      R"({"listSkinUIWatchAdInfo":[{"value":1e300}]})",
  };
  for (const char* text : refused) EXPECT_THAT(FaultOf(text), HasSubstr("out of range")) << text;
  // Two kinds of refusal: a number that fits a double but not its field is out of range, while one
  // that no double can hold counts as bad JSON. So does a 30-digit integer, even in a member that
  // is otherwise ignored.
  EXPECT_THAT(FaultOf(R"({"money":1e400})"), StartsWith("not valid JSON")) << "beyond a double";
  EXPECT_THAT(FaultOf(R"({"extra":123456789012345678901234567890})"), StartsWith("not valid JSON"));

  // The limits themselves must pass, also when written with a fraction of zero. 3.4028235e38 is a
  // little above FLT_MAX when read as a double but rounds to it as a float, so a plain comparison
  // of the double with FLT_MAX would wrongly refuse it.
  auto m = JsonUtil::RecordFromJson<UserInfoModel>(
      R"({"money":-9223372036854775808.0,"skinId":2147483647.0,"leveleId":-2147483648,"coinAddCount":3.4028235e38})");
  EXPECT_EQ(m.money, INT64_MIN);
  EXPECT_EQ(m.skinId, INT_MAX);
  EXPECT_EQ(m.leveleId, INT_MIN);
  EXPECT_EQ(m.coinAddCount, FLT_MAX);
}

TEST(JsonUtil, TextThatIsNotUtf8IsRefusedAndNeverWritten) {
  EXPECT_EQ(FaultOf("{\"currentVersion\":\"1.0\xff\"}"), "not UTF-8 text: byte 0xff at line 1, column 23");
  // 0xED may begin a character, but 0xA0 may not follow it, as that would encode a surrogate. The
  // message therefore points at the second byte, column 20, and not at the first.
  EXPECT_EQ(FaultOf("{\n\"currentVersion\":\"\xed\xa0\x80\"}"), "not UTF-8 text: byte 0xa0 at line 2, column 20");
  UserInfoModel m;
  // 0xC3 announces a second byte, but 0x28 is an ordinary "(". The literal is split before the 1
  // because "\xff1" would be read as a single hex escape.
  m.currentVersion = "v\xc3\x28\xff" "1";
  std::string text = JsonUtil::RecordToJson(m);
  // The writer puts U+FFFD in place of each bad byte and keeps the "(" between them, so what it
  // writes can be read back. The original bytes are gone after that.
  EXPECT_THAT(text, HasSubstr("\"currentVersion\":\"v\uFFFD(\uFFFD1\""));
  EXPECT_EQ(JsonUtil::RecordFromJson<UserInfoModel>(text).currentVersion, "v\uFFFD(\uFFFD1");
}
