// Values in the settings file that a setting cannot hold.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Settings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  // Writes raw text, so a test can hand the store values its own setters might refuse. A failed
  // ASSERT leaves only this helper; the calling test carries on.
  void WriteFile(const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/settings.json", text)); }
  testsupport::TempDir temp_{"settings"};
  // Read from temp_, so it has to be declared after it.
  const std::string dir_ = temp_.Path();
};

TEST_F(SettingsStoreTest, StoredValuesBeyondTheirRangeKeepTheDefault) {
  WriteFile(R"({"big":99999999999,"small":-2147483649,"huge":18446744073709551615,"top":2147483647,)"
            R"("wide":1e39,"float":1e30,"ok":2.5,"intish":-2147483648})");
  LogCapture capture;
  SettingsStore store;
  store.Open(dir_);
  EXPECT_EQ(store.GetInt("big", 7), 7);
  EXPECT_EQ(store.GetInt("small", 7), 7);
  EXPECT_EQ(store.GetInt("huge", 7), 7);
  EXPECT_EQ(store.GetInt("top", 7), INT_MAX);
  EXPECT_EQ(store.GetFloat("wide", 3), 3);
  EXPECT_EQ(store.GetFloat("float"), 1e30f);
  // A fraction is no fault: 2.5 reads as 2 without a warning.
  EXPECT_EQ(store.GetInt("ok"), 2);
  EXPECT_EQ(store.GetInt("intish"), INT_MIN);
  // One warning each for big, small, huge and wide. The values at the exact ends of the int range,
  // top and intish, pass quietly, and so does 1e30 read as a float.
  EXPECT_EQ(capture.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'big' holds 99999999999"));

  // A float beyond int range read as an int: the default, and one warning however often it is asked.
  EXPECT_EQ(store.GetInt("float", 5), 5);
  EXPECT_EQ(store.GetInt("float", 5), 5);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 5);
  // 2147483648 is one past INT_MAX. A float cannot hold INT_MAX and rounds it up to this very
  // value, so a range check that compares against INT_MAX as a float must exclude the bound. The
  // negative end is exact and fits.
  store.SetFloat("edge", 2147483648.0f);
  EXPECT_EQ(store.GetInt("edge", 1), 1);
  store.SetFloat("edge", -2147483648.0f);
  EXPECT_EQ(store.GetInt("edge", 1), INT_MIN);
}

TEST_F(SettingsStoreTest, TheWriterStaysInsideTheReadersCapAndRoundTripsByteForByte) {
  const std::string path = dir_ + "/settings.json";
  // Many short keys: indenting adds far more than the cap leaves free, the compact form fits exactly.
  std::string compact = "{";
  // Each entry takes 10 bytes. The keys run in alphabetical order with z last, so a writer that
  // sorts its keys gives back the same bytes.
  for (int i = 0; i < 1000; ++i) compact += "\"k" + std::to_string(1000 + i) + "\":1,";
  std::string last = R"("z":")";
  size_t room = SettingsStore::kMaxFileBytes - compact.size() - last.size() - 3;  // "}\n and the quote
  compact += last + std::string(room, 's') + "\"}\n";
  ASSERT_EQ(compact.size(), SettingsStore::kMaxFileBytes);
  WriteFile(compact);
  SettingsStore store;
  store.Open(dir_);
  ASSERT_EQ(store.GetInt("k1999"), 1);
  store.SetInt("k1000", 1);  // a change, so it is written
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(engine::ReadTextFile(path), compact);

  SettingsStore again;
  again.Open(dir_);
  EXPECT_EQ(again.GetString("z").size(), room);
  LogCapture capture;
  // One more byte takes even the compact form over the cap: the save must fail and leave the
  // earlier file as it was.
  again.SetString("z", again.GetString("z") + "s");
  EXPECT_FALSE(again.Save());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "past the 4 MB"));
  EXPECT_EQ(engine::ReadTextFile(path), compact);

  // A small file keeps its indented form, and reads back to the same bytes.
  WriteFile("{}");
  SettingsStore small;
  small.Open(dir_);
  small.SetFloat("volume", 0.1f);
  // JSON does not allow a raw control character in a string, so this one has to be escaped on
  // writing and restored on reading.
  small.SetString("name", "\x01 hero");
  ASSERT_TRUE(small.Save());
  auto first = engine::ReadTextFile(path);
  SettingsStore reread;
  reread.Open(dir_);
  reread.SetInt("volume2", 0);
  // Adding a key and dropping it again leaves the contents as they were, so this save must
  // reproduce the first one's bytes.
  reread.DeleteKey("volume2");
  ASSERT_TRUE(reread.Save());
  EXPECT_EQ(engine::ReadTextFile(path), first);
  EXPECT_NE(first->find("\n  \""), std::string::npos);
}

TEST_F(SettingsStoreTest, NumbersAFileCannotHoldAreNotStored) {
  SettingsStore store;
  store.Open(dir_);
  store.SetFloat("volume", 0.5f);
  LogCapture capture;
  // JSON has no form for infinity or NaN. A refused value leaves the stored 0.5 in place, and a
  // key that had no value stays absent.
  store.SetFloat("volume", std::numeric_limits<float>::infinity());
  store.SetFloat("volume", std::nanf(""));
  store.SetFloat("fresh", -std::numeric_limits<float>::infinity());
  EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_FALSE(store.HasKey("fresh"));
  // The largest finite float is still accepted and must survive the trip through text unchanged.
  store.SetFloat("max", std::numeric_limits<float>::max());
  ASSERT_TRUE(store.Save());
  auto saved = nlohmann::json::parse(*engine::ReadTextFile(dir_ + "/settings.json"));
  // 0.5 is exact in binary, so the float that was stored equals this double.
  EXPECT_EQ(saved["volume"], 0.5);
  EXPECT_FALSE(saved.contains("fresh"));

  SettingsStore again;
  again.Open(dir_);
  EXPECT_EQ(again.GetFloat("max"), std::numeric_limits<float>::max());
  EXPECT_EQ(again.GetFloat("volume"), 0.5f);
}

TEST_F(SettingsStoreTest, AFolderAtTheSettingsPathIsReportedAndLeftAlone) {
  fs::create_directory(dir_ + "/settings.json");
  LogCapture capture;
  SettingsStore store;
  store.Open(dir_);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "settings.json: cannot read"));
  // Gives the store something to write, so that Save has to face the folder in its way.
  store.SetInt("k", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(fs::is_directory(dir_ + "/settings.json"));
}

}  // namespace
