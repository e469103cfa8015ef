// The bot, recordings, replays and state dumps, through the real runner.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/platform/BuildInfo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

fs::path Runner() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "runner"; }

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status = -1;
  std::string out;  // stdout and stderr together
};

class BotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Runner())) GTEST_SKIP() << "the runner is not built beside the tests";
  }
  Outcome Start(const std::string& args, const std::string& env = "") {
    const fs::path log = dir_ / "out.txt";
    std::string command = env + " '" + Runner().string() + "' " + args + " >'" + log.string() + "' 2>&1";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(log)};
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  testsupport::TempDir temp_{"bot-run"};
  const fs::path dir_ = temp_.Path();
};

TEST_F(BotRun, ReplayRepeatsALevelAndLeavesThePlayersSaveAlone) {
  const fs::path home = dir_ / "player";
  fs::create_directories(home);
  const fs::path rec = dir_ / "level1.rec", first = dir_ / "first.json", second = dir_ / "second.json";
  Outcome bot = Start("--headless --autoplay --levels 1 --frames 20000 --seed 5 --record '" + rec.string() +
                      "' --dump-state '" + first.string() + "'",
                  "RUNNER_DATA_DIR='" + home.string() + "'");
  ASSERT_EQ(bot.status, 0) << bot.out;
  EXPECT_NE(bot.out.find("bot: level 1 Level1: finished, coins "), std::string::npos) << bot.out;
  EXPECT_TRUE(fs::is_empty(home)) << "a bot run wrote into the player's data folder";

  Outcome replay = Start("--headless --replay '" + rec.string() + "' --dump-state '" + second.string() + "'");
  ASSERT_EQ(replay.status, 0) << replay.out;
  const std::string dump = Read(first);
  EXPECT_EQ(dump, Read(second));
  // The dump is of the start screen of the next level, paid.
  for (const char* key : {"\"state\": \"None\"", "\"level\": 2", "\"openScreens\"", "\"GameBegin\"", "\"record\"",
                          "\"leveleId\": 2", "\"transformHash\"", "\"lives\""})
    EXPECT_NE(dump.find(key), std::string::npos) << key << "\n" << dump;
}

// The game draws its random numbers from the clock: a seeded bot run starts its clock at the
// seed's moment, so two runs of one command, a second or more apart, end in the same state.
TEST_F(BotRun, TheSameSeededCommandPlaysTheSameGame) {
  const fs::path first = dir_ / "first.json", second = dir_ / "second.json";
  const std::string args = "--headless --autoplay --frames 240 --seed 13 --dump-state ";
  ASSERT_EQ(Start(args + "'" + first.string() + "'").status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(Start(args + "'" + second.string() + "'").status, 0);
  const std::string dump = Read(first);
  EXPECT_NE(dump.find("\"mLastLogin\""), std::string::npos) << dump;
  EXPECT_EQ(dump, Read(second));
}

TEST_F(BotRun, ABrokenOrForeignRecordingIsRefusedByName) {
  const std::string head = std::string("runner-recording 1\nversion ") + engine::build::kVersion + "\nseed 3\nclock 100\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"another build", "runner-recording 1\nversion 0.0.0-other\nseed 3\nclock 100\nend 10\n", "recorded by version 0.0.0-other"},
      {"not a recording", "hello\n", "line 1: not a recording"},
      {"cut short", head + "5 down 0 10 10\n", "no 'end' line"},
      {"frames going back", head + "5 down 0 10 10\n4 up 0 10 10\nend 9\n", "line 6: frames go back"},
      {"a finger past nine", head + "5 down 12 10 10\nend 9\n", "line 5: expected 'down <finger 0-9>"},
      {"a coordinate that is no number", head + "5 move 0 nan 10\nend 9\n", "line 5: expected 'move"},
      {"an unknown event", head + "5 jump 0\nend 9\n", "line 5: unknown event 'jump'"},
      {"input after the end", head + "9 down 0 1 1\nend 9\n", "the run ends before its last input"},
      {"a signed seed", "runner-recording 1\nversion x\nseed -3\nclock 1\nend 1\n", "line 3: expected 'seed"},
  };
  for (const Case& c : cases) {
    const fs::path file = Write("bad.rec", c.text);
    Outcome r = Start("--headless --replay '" + file.string() + "'");
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("cannot replay " + file.string() + ": "), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
  }
  Outcome missing = Start("--headless --replay '" + (dir_ / "none.rec").string() + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("none.rec: No such file"), std::string::npos) << missing.out;
}

TEST_F(BotRun, FlagsThatCannotGoTogetherAreRefused) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--headless --levels 3", "--levels needs --autoplay"},
      {"--headless --autoplay --levels 0", "--levels needs a whole number from 1"},
      {"--headless --replay x.rec --seed 4", "drop --seed"},
      {"--headless --replay x.rec --autoplay", "cannot be given with --autoplay"},
      {"--headless --replay x.rec --frames 9", "drop --frames"},
      {"--headless --record ''", "--record needs a non-empty value"},
  };
  for (const Case& c : cases) {
    Outcome r = Start(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST_F(BotRun, ComponentListNamesFieldTypes) {
  Outcome r = Start("--list-components");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line : {"\nPlayerCtrl\n", "\n  mMoveSpeed: float\n", "\n  mLeftMaxPos: ref Transform\n",
                           "\nChunkSpawner\n", "\n  chunks: list of asset Prefab\n",
                           "\n  axis: enum {", "\nRectTransform (transform)\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
