/*
 * Checks the life of the player's record: making it, loading and saving it, and changing its
 * money, skins and next-day gift. The file is read when Instance() is first called after
 * StartEngine, so a test has to put its save in place before that call, and a reference from an
 * earlier run ends with its engine. Saves happen on focus loss or through SaveData. LogCapture,
 * the directory listing and a small toast layer show what the manager reported, left on disk and
 * told the player.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include "DataTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/data/EncryptManager.h"
#include "game/data/HeroInfoBean.h"
#include "game/data/JsonUtil.h"
#include "game/data/UserInfoManager.h"
#include "game/foundation/GameEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/UIToast/UIToast.h"

namespace {

using game::JsonUtil;
using game::UserInfoManager;
using game::UserInfoModel;
using ::testing::ElementsAre;
using ::testing::StartsWith;

using UserInfoManagerTest = DataTest;

TEST_F(UserInfoManagerTest, FirstStartMakesAFreshRecord) {
  auto& m = UserInfoManager::Instance();
  EXPECT_TRUE(m.isInit);
  EXPECT_EQ(m.FilePath(), SavePath());
  const UserInfoModel& d = m._data;
  EXPECT_EQ(d.money, 0);
  EXPECT_EQ(d.leveleId, 1);
  EXPECT_EQ(d.skinId, 1004);
  EXPECT_FLOAT_EQ(d.coinAddCount, 1.0f);
  EXPECT_TRUE(d.listSkinUIWatchAdInfo.empty());
  EXPECT_FALSE(d.isGetNextDayInfo);
  // The clock is held at Day0, so the login time can be compared exactly.
  EXPECT_EQ(d.mLastLogin, engine::Clock::ToLocal(Day0()));
  EXPECT_EQ(d.currentVersion, engine::Application::Version());
  // Making a fresh record must not write a save. The settings file may or may not be there, so
  // both states pass.
  EXPECT_TRUE(FilesInDir().empty() || FilesInDir() == std::vector<std::string>{"settings.json"});
}

TEST_F(UserInfoManagerTest, SavesOnFocusLossAndLoadsInTheNextRun) {
  auto& m = UserInfoManager::Instance();
  m.AddMoney(250);
  m.AddLevel(2);
  m._data.listSkinUIWatchAdInfo.push_back({1001, 1, 2, false});
  // Losing focus is what triggers the save here; nothing calls SaveData directly.
  host_->GetEngine().DeliverApplicationFocus(false);
  std::string saved = ReadSave();
  EXPECT_EQ(saved, JsonUtil::RecordToJson(m._data));
  EXPECT_THAT(saved, StartsWith(R"({"currentVersion":)"));
  // A leftover temporary file would mean that the write did not finish its last step.
  for (const auto& name : FilesInDir()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

  StartEngine();
  // The new run has a new manager, read from the file. The level is 3 because a fresh record
  // starts at 1 and 2 were added.
  auto& again = UserInfoManager::Instance();
  EXPECT_EQ(again._data.money, 250);
  EXPECT_EQ(again._data.leveleId, 3);
  ASSERT_EQ(again._data.listSkinUIWatchAdInfo.size(), 1u);
  EXPECT_EQ(again._data.mLastLogin, engine::Clock::ToLocal(Day0()));
}

TEST_F(UserInfoManagerTest, ChangesWithoutFocusLossAreNotWritten) {
  UserInfoManager::Instance().AddMoney(5);
  // Starting a new engine must not save the old record on the way out, so the 5 coins are gone and
  // the balance is a fresh 0.
  StartEngine();
  EXPECT_EQ(UserInfoManager::Instance()._data.money, 0);
}

TEST_F(UserInfoManagerTest, PlainAndEnvelopeFilesLoadTheSameRecord) {
  auto plain = engine::ReadTextFile(RUNNER_TEST_FIXTURES "/game/record-plain.json");
  ASSERT_TRUE(plain);
  WriteSave(*plain);
  std::string fromPlain = JsonUtil::RecordToJson(UserInfoManager::Instance()._data);
  // This equality also demands that the fixture is written exactly as the writer would write it,
  // with the same order and number forms. When the model gains a member, the fixture has to
  // follow.
  EXPECT_EQ(fromPlain, *plain);

  StartEngine();
  // The newline after the envelope shows that trailing white space doesn't stop the file from
  // being recognised and opened.
  WriteSave(game::EncryptManager::EncryptSave(*plain) + "\n");
  EXPECT_EQ(JsonUtil::RecordToJson(UserInfoManager::Instance()._data), fromPlain);
}

// The file is sealed by a separate program, so a mistake shared by the game's own sealing and
// opening code can't cancel itself out. The tool breaks its base64 into lines, which the loader
// has to accept as well.
TEST_F(UserInfoManagerTest, LoadsAnEnvelopeSealedByTheOpensslTool) {
  std::string plainPath = RUNNER_TEST_FIXTURES "/game/record-plain.json";
  std::string hex;
  for (unsigned char c : game::EncryptManager::saveKey) {
    // Two hex digits and the closing zero that snprintf writes.
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  // The key's length picks the cipher: 16 bytes for AES-128, 24 for AES-192, anything else is
  // taken as AES-256.
  const char* cipher = game::EncryptManager::saveKey.size() == 16   ? "aes-128-ecb"
                       : game::EncryptManager::saveKey.size() == 24 ? "aes-192-ecb"
                                                                    : "aes-256-ecb";
  std::string cmd = std::string("openssl enc -") + cipher + " -K " + hex + " -base64 -in '" + plainPath + "' -out '" +
                    SavePath() + "' 2>/dev/null";
  // A missing tool and a failing one both give a nonzero result, so either skips the test instead
  // of failing it.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the openssl tool is not available";
  EXPECT_EQ(JsonUtil::RecordToJson(UserInfoManager::Instance()._data), *engine::ReadTextFile(plainPath));
}

TEST_F(UserInfoManagerTest, EpochSecondsInTheFileAreRead) {
  // The date is an unquoted number of seconds, one day (86400) before the fixed clock, so it can't
  // be confused with the fresh value.
  WriteSave(R"({"money":3,"mLastLogin":)" + std::to_string(Day0() - 86400) + "}");
  auto& d = UserInfoManager::Instance()._data;
  EXPECT_EQ(d.money, 3);
  EXPECT_EQ(d.mLastLogin, engine::Clock::ToLocal(Day0() - 86400));
  EXPECT_EQ(d.leveleId, 1);  // missing: the fresh value
}

TEST_F(UserInfoManagerTest, ARecordMadeUnderAClockPastTheYear9999KeepsItsMoney) {
  // The clock is moved before StartEngine so that the record gets its login date from the year
  // 10000.
  engine::Clock::SetFixed(engine::Clock::FromLocal({10000, 3, 1, 12, 0, 0}));
  StartEngine();
  UserInfoManager::Instance().AddMoney(5000);
  host_->GetEngine().DeliverApplicationFocus(false);
  engine::Clock::SetFixed(Day0());
  // The capture begins before the load it has to watch. It stays open for the second load below,
  // so the count of zero warnings must be checked before that one.
  engine::LogCapture capture;
  StartEngine();
  auto& d = UserInfoManager::Instance()._data;
  EXPECT_EQ(d.money, 5000);
  EXPECT_EQ(d.mLastLogin.year, 10000);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);

  // A date no writer made: that field falls back, the rest stays, and the file is named.
  WriteSave(R"({"money":77,"mLastLogin":"someday","leveleId":4})");
  StartEngine();
  auto& e = UserInfoManager::Instance()._data;
  EXPECT_EQ(e.money, 77);
  EXPECT_EQ(e.leveleId, 4);
  // The loader fills in a fresh record, so a date it can't read leaves the time of this start.
  EXPECT_EQ(e.mLastLogin, engine::Clock::ToLocal(Day0()));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, SavePath()));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "mLastLogin"));
}

TEST_F(UserInfoManagerTest, ABadFileIsMovedAsideWithOneWarningAndAFreshRecordStarts) {
  // An empty file, a cut one, plain text, a wrong type and a wrong top level. Each must lead to
  // the same outcome: moved aside, one warning, fresh record.
  const std::string bad[] = {
      "",
      R"({"currentVersion":"0.1.0","money":12,"skin)",
      "not json at all",
      R"({"money":"lots"})",
      R"([{"money":1}])",
  };
  for (const auto& text : bad) {
    // Each text needs its own engine, since the manager loads once per run. Files left by the
    // round before are removed so that the count of one below speaks for this round alone.
    StartEngine();
    for (const auto& name : FilesInDir())
      if (name != "settings.json") std::filesystem::remove(dir_ + "/" + name);
    WriteSave(text);
    engine::LogCapture capture;
    auto& m = UserInfoManager::Instance();
    EXPECT_TRUE(m.isInit);
    EXPECT_EQ(m._data.money, 0) << text;
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1) << text;
    auto files = FilesInDir();
    std::erase(files, "settings.json");
    ASSERT_EQ(files.size(), 1u) << text;
    EXPECT_THAT(files[0], StartsWith("UserInfo.json.bad-"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, files[0])) << text;
    // The moved file must keep its bytes unchanged, so that the player's data can still be
    // recovered by hand.
    EXPECT_EQ(*engine::ReadTextFile(dir_ + "/" + files[0]), text);
  }
}

TEST_F(UserInfoManagerTest, AnOversizedFileIsMovedAsideUnread) {
  WriteSave(R"({"money":5})");
  // Growing the file fills it with zero bytes after a valid record. It ends up one byte over the
  // cap, the smallest size that must be refused.
  std::filesystem::resize_file(SavePath(), UserInfoManager::kMaxSaveBytes + 1);
  StartEngine();
  engine::LogCapture capture;
  EXPECT_EQ(UserInfoManager::Instance()._data.money, 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "larger than 16 MB"));
  auto files = FilesInDir();
  std::erase(files, "settings.json");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(files[0], StartsWith("UserInfo.json.bad-"));
}

TEST_F(UserInfoManagerTest, AFolderAtTheSavePathIsLeftAloneWithAWarning) {
  std::filesystem::create_directory(SavePath());
  // A file inside the folder shows later whether anything in it was touched.
  ASSERT_TRUE(engine::WriteFileAtomic(SavePath() + "/keep.txt", "someone's file"));
  StartEngine();
  engine::LogCapture capture;
  auto& m = UserInfoManager::Instance();
  EXPECT_TRUE(m.isInit);
  EXPECT_EQ(m._data.money, 0);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "is a folder, not a save file"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  // Saving must fail too while the folder is in the way, and must neither replace nor rename it.
  EXPECT_FALSE(m.SaveData());
  EXPECT_EQ(engine::ReadTextFile(SavePath() + "/keep.txt"), "someone's file");
  auto files = FilesInDir();
  std::erase(files, "settings.json");
  EXPECT_EQ(files, std::vector<std::string>{"UserInfo.json"});
}

// A toast layer of one template widget, standing in for the screen file; the texts it was asked for.
class ToastLayer {
 public:
  // The tree is built from the inside out: the text child exists before the item component is
  // added to the template, and the template before UIToast is added to the layer. Setting
  // mNoticeUI at the end makes this layer the one the manager's toasts go to.
  ToastLayer() {
    auto* layer = engine::GameObject::Create<engine::RectTransform>("Toasts");
    auto* templ = engine::GameObject::Create<engine::RectTransform>("Toast", &layer->GetTransform());
    engine::GameObject::Create<engine::RectTransform>("Notices", &templ->GetTransform())->AddComponent<engine::Text>();
    templ->AddComponent<game::UIToastItem>();
    toast = layer->AddComponent<game::UIToast>();
    game::UIManager::Instance().mNoticeUI = toast;
  }
  // Reads the toasts still waiting in the queue. No frames run between a request and this call in
  // these tests, so none has left it.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (auto& item : toast->mWaitingItems) texts.push_back(item->mNotice->text);
    return texts;
  }
  game::UIToast* toast = nullptr;
};

// A disk that fills after a few bytes, whoever the test runs as.
class FullDisk {
 public:
  // RLIMIT_FSIZE caps the size of files this process may write. Going past it raises SIGXFSZ,
  // which by default ends the process, so the signal is ignored first and the write then fails
  // with an ordinary error. Just the soft limit is lowered, because an unprivileged process can't
  // raise a lowered hard limit again.
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  // The limit goes back before the signal handler, so no write can meet the low limit with the
  // default action in place.
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(UserInfoManagerTest, AFailedWriteIsAnErrorKeepsTheOldFileAndTellsThePlayerOnce) {
  WriteSave(R"({"money":10})");
  StartEngine();
  auto& m = UserInfoManager::Instance();
  ToastLayer toasts;
  m.AddMoney(5);
  engine::LogCapture capture;
  {
    // The limit holds for every file the process writes, so the block ends before the checks that
    // follow.
    FullDisk full(4);
    EXPECT_FALSE(m.SaveData());
    EXPECT_FALSE(m.SaveData());  // the next save point tries again, without a second toast
  }
  // Both failed attempts are logged, but they lead to a single toast.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "cannot write save file"));
  // The old content is complete, so the failed write never opened the save itself for writing over
  // it.
  EXPECT_EQ(ReadSave(), R"({"money":10})");
  EXPECT_EQ(m._data.money, 15);
  EXPECT_THAT(toasts.Texts(), ElementsAre(game::UIManager::kSaveFailedText));

  // Room again: the record is written; a later failure is news again.
  EXPECT_TRUE(m.SaveData());
  EXPECT_EQ(ReadSave(), JsonUtil::RecordToJson(m._data));
  std::filesystem::remove(SavePath());
  // A folder that isn't empty can't be replaced by a file, which makes the next write fail without
  // the size limit.
  std::filesystem::create_directories(SavePath() + "/in-the-way");
  EXPECT_FALSE(m.SaveData());
  // The successful save in between ended the first run of failures, so this failure brings a
  // second toast.
  EXPECT_EQ(toasts.Texts().size(), 2u);
}

TEST_F(UserInfoManagerTest, TheWriterStaysInsideTheReadersCapAndRoundTripsByteForByte) {
  auto& m = UserInfoManager::Instance();
  // The padding is the letter v, which needs no escape, so each added character makes the written
  // text exactly one byte longer. With a base of 300 bytes, the cap less 300 letters are added.
  const std::string base = JsonUtil::RecordToJson(m._data);
  // Padded so the written record is exactly the cap, then one byte more.
  m._data.currentVersion += std::string(UserInfoManager::kMaxSaveBytes - base.size(), 'v');
  ASSERT_EQ(JsonUtil::RecordToJson(m._data).size(), UserInfoManager::kMaxSaveBytes);
  ASSERT_TRUE(m.SaveData());
  // Both texts are copied now because the record they come from ends with the old engine.
  const std::string written = ReadSave();
  const std::string version = m._data.currentVersion;
  StartEngine();  // `m` goes with the old engine
  EXPECT_EQ(JsonUtil::RecordToJson(UserInfoManager::Instance()._data), written);
  EXPECT_EQ(UserInfoManager::Instance()._data.currentVersion, version);

  engine::LogCapture capture;
  // One letter puts the record one byte past the cap. Had it been written, the next start would
  // have moved the file aside as too large.
  UserInfoManager::Instance()._data.currentVersion += "v";
  EXPECT_FALSE(UserInfoManager::Instance().SaveData());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "past the 16 MB"));
  EXPECT_EQ(ReadSave(), written);
}

TEST_F(UserInfoManagerTest, AFileUnderTheCapThatWouldGrowWhenWrittenIsKeptNotRefusedNextStart) {
  // Short forms the writer spells out ("0" becomes "0.0", missing members are written).
  std::string tail = R"(","coinAddCount":0,"listSkinUIWatchAdInfo":[{},{},{}]})";
  std::string text = R"({"currentVersion":")";
  // The opening text, the padding and the tail add up to exactly the cap, the largest file the
  // loader accepts.
  text += std::string(UserInfoManager::kMaxSaveBytes - text.size() - tail.size(), 'v') + tail;
  ASSERT_EQ(text.size(), UserInfoManager::kMaxSaveBytes);
  WriteSave(text);
  StartEngine();
  engine::LogCapture capture;
  auto& m = UserInfoManager::Instance();
  ASSERT_EQ(m._data.listSkinUIWatchAdInfo.size(), 3u);
  // Written out in full, the three empty objects and the missing members push the record past the
  // cap. Refusing the save leaves the old file, which still loads.
  EXPECT_FALSE(m.SaveData());
  EXPECT_EQ(ReadSave(), text);
  StartEngine();
  EXPECT_EQ(UserInfoManager::Instance()._data.listSkinUIWatchAdInfo.size(), 3u);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
}

TEST_F(UserInfoManagerTest, CostMoney) {
  auto& m = UserInfoManager::Instance();
  ToastLayer toasts;
  std::vector<int64_t> events;
  auto connection = game::GameEvent::OnMoneyChange.Connect([&](int64_t balance) { events.push_back(balance); });
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };

  m._data.money = 100;
  // One coin short: nothing is charged, no event goes out, and the callback hears false.
  EXPECT_FALSE(m.CostMoney(101, record));
  EXPECT_EQ(m.GetMoney(), 100);
  EXPECT_TRUE(events.empty());

  EXPECT_TRUE(m.CostMoney(40));  // no callback: still charges and tells
  // A price equal to the balance is allowed and leaves zero. The events carry the balance after
  // each charge, 100 - 40 = 60 and then 60 - 60 = 0.
  EXPECT_TRUE(m.CostMoney(60, record));
  EXPECT_EQ(m.GetMoney(), 0);
  EXPECT_THAT(events, ElementsAre(60, 0));
  EXPECT_THAT(results, ElementsAre(false, true));
  // Telling the player is the screen's part (the start screen's test sees its toast).
  EXPECT_TRUE(toasts.Texts().empty());

  m.AddMoney(30);  // adding raises nothing
  EXPECT_EQ(events.size(), 2u);
  // The handler writes to the local events vector, so it is disconnected before that goes out of
  // scope.
  connection.Disconnect();
}

TEST_F(UserInfoManagerTest, SkinRecords) {
  auto& m = UserInfoManager::Instance();
  // Two records share the key 1001, and the calls below must agree on the first one.
  m._data.listSkinUIWatchAdInfo = {{1000, 0, 0, true}, {1001, 0, 2, false}, {1001, 9, 2, true}, {1002, 0, 1, false}};
  game::HeroInfoBean hero;
  hero.id = 1;
  hero.UnlockCount = 3;

  // The pointer leads into the list itself, not to a copy, so it stops being valid when the list
  // grows.
  game::UserSkinAdInfo* info = nullptr;
  EXPECT_TRUE(m.TryGetSkinAdInfo(1001, info));
  EXPECT_EQ(info, &m._data.listSkinUIWatchAdInfo[1]);  // the first with the key
  // A failed search also clears the pointer, so the record found before can't be used by mistake.
  EXPECT_FALSE(m.TryGetSkinAdInfo(1005, info));
  EXPECT_EQ(info, nullptr);

  // Hero 1 belongs to record 1001, the hero's id plus 1000. The value rises to 1 and 2 with the
  // skin locked, and unlocks at 3. The limit is the hero's UnlockCount: the record's own third
  // field is 2, yet the skin is still locked at 2.
  for (int i = 0; i < 2; ++i) m.AddSkinAdValue(hero, 1);
  EXPECT_FALSE(m.GetSkinAdInfo(1001)->isUnlock);
  m.AddSkinAdValue(hero, 1);
  EXPECT_TRUE(m.GetSkinAdInfo(1001)->isUnlock);
  m.AddSkinAdValue(hero, 1);
  // Counting goes on after the unlock, from 3 to 4, and the skin stays unlocked.
  EXPECT_FLOAT_EQ(m.GetSkinAdInfo(1001)->value, 4.0f);
  EXPECT_TRUE(m.GetSkinAdInfo(1001)->isUnlock);
  // Unlocking a skin doesn't select it.
  EXPECT_EQ(m.GetSkinId(), 1004);

  auto before = JsonUtil::RecordToJson(m._data);
  hero.id = 7;  // no record for it
  m.AddSkinAdValue(hero, 1);
  m.UnlockSkin(1007);
  // A key without a record is ignored; neither call adds one to the list.
  EXPECT_EQ(JsonUtil::RecordToJson(m._data), before);
  m.UnlockSkin(1002);
  EXPECT_TRUE(m.GetSkinAdInfo(1002)->isUnlock);
}

TEST_F(UserInfoManagerTest, NextDayGiftFollowsTheCalendarDay) {
  auto& m = UserInfoManager::Instance();  // made at 22:16 on day 0
  m._data.listSkinUIWatchAdInfo = {{1000, 0, 0, true}, {1003, 0, 3, false}};
  // On the day the record was made there is nothing to claim, and that is reported as taken.
  EXPECT_TRUE(m.IsNextDayGiftTaken());
  engine::Clock::SetFixed(engine::Clock::FromLocal({2026, 12, 29, 23, 59, 59}));
  EXPECT_TRUE(m.IsNextDayGiftTaken());
  engine::Clock::SetFixed(engine::Clock::FromLocal({2026, 12, 30, 0, 0, 1}));  // two hours on, a new day
  // What counts is the date, not the hours passed: less than two hours after the start the gift is
  // open because midnight lies between. The check a year later shows that the year is compared as
  // well as the month and day.
  EXPECT_FALSE(m.IsNextDayGiftTaken());
  engine::Clock::SetFixed(engine::Clock::FromLocal({2027, 12, 29, 12, 0, 0}));  // same date a year on
  EXPECT_FALSE(m.IsNextDayGiftTaken());
  m.UnlockNextDaySkin();
  EXPECT_TRUE(m._data.isGetNextDayInfo);
  EXPECT_TRUE(m.GetSkinAdInfo(1003)->isUnlock);
  // The clock hasn't moved since the gift was open, so it is the claim that makes it taken now.
  EXPECT_TRUE(m.IsNextDayGiftTaken());
}

TEST_F(UserInfoManagerTest, NextDayGiftWithoutAGiftSkinStaysClaimable) {
  auto& m = UserInfoManager::Instance();
  // Record 1003, which the gift unlocked in the test above, is missing here.
  m._data.listSkinUIWatchAdInfo = {{1000, 0, 0, true}, {1001, 0, 2, false}};
  engine::Clock::Advance(86400);
  m.UnlockNextDaySkin();
  // With no skin to give, the claim must not be marked as done, or the player would lose the gift
  // for nothing. The other locked skin isn't given in its place.
  EXPECT_FALSE(m._data.isGetNextDayInfo);
  EXPECT_FALSE(m.GetSkinAdInfo(1001)->isUnlock);
  EXPECT_FALSE(m.IsNextDayGiftTaken());
}

}  // namespace
