// The game itself in a real window under Xvfb: it boots to the start screen, the start button
// starts a run, a run steered to the finish reaches the result, the double button pays twice the
// shown amount into the counter, and a headless recording replays in the window to the same state.
// Taps go through the runner's input script; what happened is read from its log and its save file,
// what it looks like from its last frame. Every run records, which steps it by the fixed frame time
// of automated runs: a loaded machine changes how fast it goes, never what happens. Places follow
// the screen layouts (reference 1080 x 1920, so half that in the 540 x 960 window).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/Png.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using Shot = testsupport::Image;

// Window points of the widgets the tests touch or look at.
constexpr int kStartX = 270, kStartY = 60;           // start screen: START, bottom centre
constexpr int kDoubleX = 270, kDoubleY = 330;        // result: COLLECT x2, under its text
constexpr int kPauseX = 52, kPauseY = 905;           // HUD: pause, top left
constexpr int kCounterX = 430, kCounterY = 928;      // money overlay, top right (above its digits)
constexpr int kLevelPillX = 270, kLevelPillY = 858;  // level number pill, top centre (above its text)

bool Greenish(const uint8_t* p) { return p[1] > p[0] + 40 && p[1] > p[2] + 30; }
bool Bluish(const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > p[1] + 10; }
bool Yellowish(const uint8_t* p) { return p[0] > 180 && p[1] > 150 && p[2] < 130; }
bool Whitish(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

class GameRun : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth); the game is not checked in a window";
  }

  // Runs the game for up to `frames` frames with the input script; once a log line contains
  // `stopAfter`, lets it run `graceSeconds` more and then asks it to quit (as closing the window
  // does: the record is saved and the last frame is the screenshot).
  void Run(int frames, const std::string& script, const std::string& stopAfter = {}, double graceSeconds = 0) {
    std::ofstream(dir_ / "input.txt") << script;
    std::string cmd = "RUNNER_INPUT_SCRIPT='" + (dir_ / "input.txt").string() +
                      "' xvfb-run -a -s '-screen 0 540x960x24' sh -c 'echo runner-pid $$; exec \"" RUNNER_EXE
                      "\" --frames " + std::to_string(frames) + " --seed 3 --data-dir \"" + (dir_ / "data").string() +
                      "\" --record \"" + (dir_ / "run.rec").string() + "\" --screenshot \"" +
                      (dir_ / "shot.png").string() + "\"' 2>&1";
    FILE* out = popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    pid_t runner = 0;
    std::thread stopper;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
      log_ += line;
      int pid = 0;
      if (!runner && std::sscanf(line, "runner-pid %d", &pid) == 1) runner = pid;
      if (!stopAfter.empty() && !stopper.joinable() && runner && std::string(line).find(stopAfter) != std::string::npos)
        stopper = std::thread([runner, graceSeconds] {
          std::this_thread::sleep_for(std::chrono::duration<double>(graceSeconds));
          ::kill(runner, SIGTERM);
        });
    }
    if (stopper.joinable()) stopper.join();
    int status = pclose(out);
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    testsupport::LoadPng((dir_ / "shot.png").string(), shot_);
  }
  bool Logged(const std::string& text) const { return log_.find(text) != std::string::npos; }
  // Taps every `step` frames from `from` to `to` at (x, y): the screen may take a while to appear.
  static std::string Taps(int from, int to, int step, int x, int y) {
    std::string s;
    for (int f = from; f <= to; f += step) s += std::to_string(f) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return s;
  }
  bool HasShot() const { return shot_.w == 540 && shot_.h == 960; }

  // Kept when the test fails, for a look at the log and the last frame.
  testsupport::TempDir temp_{std::string("runner-game-e2e-") + testing::UnitTest::GetInstance()->current_test_info()->name(),
                              testsupport::TempDir::Keep::OnFailure};
  const fs::path dir_ = temp_.Path();
  std::string log_;
  int exit_ = -1;
  Shot shot_;
};

TEST_F(GameRun, BootsToTheStartScreen) {
  Run(150, "");
  ASSERT_EQ(exit_, 0) << log_;
  EXPECT_TRUE(Logged("screen GameCoinFly created")) << log_;
  EXPECT_TRUE(Logged("screen GameBegin created")) << log_;
  EXPECT_TRUE(Logged("screen Gaming created ahead, hidden until opened")) << log_;  // made, not shown
  ASSERT_TRUE(HasShot()) << log_;
  EXPECT_TRUE(Greenish(shot_.At(kStartX, kStartY))) << "start button " << shot_.Describe(kStartX, kStartY);
  EXPECT_TRUE(Whitish(shot_.At(kLevelPillX, kLevelPillY))) << "level pill " << shot_.Describe(kLevelPillX, kLevelPillY);
  EXPECT_TRUE(Whitish(shot_.At(kCounterX, kCounterY))) << "money counter " << shot_.Describe(kCounterX, kCounterY);
}

TEST_F(GameRun, TheStartButtonStartsARun) {
  Run(320, Taps(60, 200, 20, kStartX, kStartY));
  ASSERT_EQ(exit_, 0) << log_;
  EXPECT_TRUE(Logged("screen Gaming created")) << log_;
  ASSERT_TRUE(HasShot()) << log_;
  EXPECT_TRUE(Bluish(shot_.At(kPauseX, kPauseY))) << "pause button " << shot_.Describe(kPauseX, kPauseY);
  EXPECT_FALSE(Greenish(shot_.At(kStartX, kStartY))) << "start button still shown " << shot_.Describe(kStartX, kStartY);
  EXPECT_TRUE(Whitish(shot_.At(kCounterX, kCounterY))) << "money counter " << shot_.Describe(kCounterX, kCounterY);
}

TEST_F(GameRun, ARunReachesTheResultAndTheDoubleButtonPaysTwiceTheShownAmount) {
  // The steering: the bot plays the first level headless with the same seed, and its touches up to
  // the result, played in the window on the same fixed frame step, take the same run to the finish.
  // The bot's last tap (its result button) gives way to taps on the double button.
  const fs::path botRec = dir_ / "bot.rec";
  const std::string bot = "'" RUNNER_EXE "' --headless --autoplay --levels 1 --seed 3 --data-dir '" +
                          (dir_ / "botdata").string() + "' --record '" + botRec.string() + "' 2>&1";
  FILE* botOut = popen(bot.c_str(), "r");
  ASSERT_NE(botOut, nullptr);
  std::string botLog;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, botOut)) botLog += buf;
  ASSERT_EQ(pclose(botOut), 0) << botLog;
  ASSERT_NE(botLog.find("1 finished, 0 failed"), std::string::npos) << "the bot did not finish the level\n" << botLog;
  std::ifstream rec(botRec);
  std::vector<std::string> touches;
  int lastDown = -1;
  const std::regex touch("^(\\d+) (down|move|up) 0 (\\S+) (\\S+)$");
  for (std::string line; std::getline(rec, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, touch)) continue;
    if (m[2] == "down") lastDown = static_cast<int>(touches.size());
    touches.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str());
  }
  ASSERT_GT(lastDown, 0) << "no result tap in the bot's recording";
  const int resultFrame = std::stoi(touches[static_cast<size_t>(lastDown)]);
  touches.resize(static_cast<size_t>(lastDown));
  std::string script;
  for (const std::string& t : touches) script += t + "\n";
  Run(resultFrame + 600, script + Taps(resultFrame, resultFrame + 590, 10, kDoubleX, kDoubleY), "result paid", 0.4);
  ASSERT_TRUE(Logged("screen GameEnd created")) << log_;
  std::smatch shown, paid;
  ASSERT_TRUE(std::regex_search(log_, shown, std::regex("result (success|failure) shows (\\d+)"))) << log_;
  ASSERT_EQ(shown[1], "success") << "the run did not reach the finish";
  ASSERT_TRUE(std::regex_search(log_, paid, std::regex("result paid (\\d+): money (\\d+) -> (\\d+)"))) << log_;
  const long long amount = std::stoll(shown[2]), payout = std::stoll(paid[1]), before = std::stoll(paid[2]),
                  after = std::stoll(paid[3]);
  EXPECT_GT(amount, 0);
  EXPECT_EQ(payout, 2 * amount);
  EXPECT_EQ(after, before + payout);
  // One payout however many taps followed.
  const std::regex paidLine("result paid");
  EXPECT_EQ(std::distance(std::sregex_iterator(log_.begin(), log_.end(), paidLine), std::sregex_iterator()), 1);

  // Closing the window saved the record with the new balance.
  std::ifstream save(dir_ / "data" / "UserInfo.json");
  std::stringstream text;
  text << save.rdbuf();
  const std::string record = text.str();
  std::smatch money;
  ASSERT_TRUE(std::regex_search(record, money, std::regex("\"money\":\\s*(-?\\d+)"))) << record;
  EXPECT_EQ(std::stoll(money[1]), after);

  // The last frame: the result over the dimmed HUD, the coins still counting into the counter.
  ASSERT_TRUE(HasShot()) << log_;
  EXPECT_TRUE(Yellowish(shot_.At(kDoubleX, kDoubleY))) << "double button " << shot_.Describe(kDoubleX, kDoubleY);
  EXPECT_TRUE(Whitish(shot_.At(kCounterX, kCounterY))) << "money counter " << shot_.Describe(kCounterX, kCounterY);
  const uint8_t* pause = shot_.At(kPauseX, kPauseY);
  EXPECT_LT(pause[2], 180) << "the HUD under the result is not dimmed " << shot_.Describe(kPauseX, kPauseY);
}

// A recording made headless plays the same game in a window: the bot's first seconds of Level1,
// replayed windowed, end in the same state, down to every transform.
TEST_F(GameRun, AHeadlessRecordingReplaysInAWindowToTheSameState) {
  auto sh = [&](const std::string& cmd) {
    int status = std::system((cmd + " >>'" + (dir_ / "log.txt").string() + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string rec = (dir_ / "run.rec").string(), a = (dir_ / "headless.json").string(),
                    b = (dir_ / "windowed.json").string();
  ASSERT_EQ(sh("'" RUNNER_EXE "' --headless --autoplay --frames 360 --seed 9 --record '" + rec + "' --dump-state '" + a + "'"), 0)
      << read(dir_ / "log.txt");
  ASSERT_EQ(sh("xvfb-run -a -s '-screen 0 540x960x24' '" RUNNER_EXE "' --replay '" + rec + "' --dump-state '" + b + "'"), 0)
      << read(dir_ / "log.txt");
  const std::string dump = read(a);
  EXPECT_NE(dump.find("\"state\": \"Gameing\""), std::string::npos) << "the bot is not playing by the end\n" << dump;
  EXPECT_EQ(dump, read(b));
}

}  // namespace
