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

// Found from the test binary's own path, so the working directory does not matter: a test at
// build/tests/x looks for build/app/runner. The /proc link ties this to Linux, and canonical
// throws if it cannot be resolved.
fs::path Runner() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "runner"; }

// A file that cannot be opened reads as an empty string. Two missing dumps would therefore compare
// equal, which is why tests that expect equal dumps also look for a known key in one of them.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  // Exit codes run from 0 to 255, so -1 cannot be mistaken for one. It means the shell did not
  // exit normally or could not be started.
  int status = -1;
  std::string out;  // stdout and stderr together
};

// Each test runs the real program as a child process and judges it by its exit code, its output
// and the files it leaves in a temporary folder made for that test.
class BotRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test body from running, so a build without the runner shows
    // skips instead of failures.
    if (!fs::exists(Runner())) GTEST_SKIP() << "the runner is not built beside the tests";
  }
  // Runs the runner through the shell and waits for it to end. The env text goes in front of the
  // program as shell assignments, so it holds for that run alone, and callers quote the paths they
  // put in args. Each call overwrites the same log, so its text is copied into the outcome before
  // returning.
  Outcome Start(const std::string& args, const std::string& env = "") {
    const fs::path log = dir_ / "out.txt";
    std::string command = env + " '" + Runner().string() + "' " + args + " >'" + log.string() + "' 2>&1";
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(log)};
  }
  fs::path Write(const std::string& name, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the whole text is written before
    // a runner is given the path.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  // Must stay above dir_, which is initialised from it: members are set up in the order they are
  // declared.
  testsupport::TempDir temp_{"bot-run"};
  const fs::path dir_ = temp_.Path();
};

TEST_F(BotRun, ReplayRepeatsALevelAndLeavesThePlayersSaveAlone) {
  // Starts out empty and is handed to the bot run as the data folder, so a single file left in it
  // gives away a write to the player's save.
  const fs::path home = dir_ / "player";
  fs::create_directories(home);
  const fs::path rec = dir_ / "level1.rec", first = dir_ / "first.json", second = dir_ / "second.json";
  Outcome bot = Start("--headless --autoplay --levels 1 --frames 20000 --seed 5 --record '" + rec.string() +
                      "' --dump-state '" + first.string() + "'",
                  "RUNNER_DATA_DIR='" + home.string() + "'");
  ASSERT_EQ(bot.status, 0) << bot.out;
  EXPECT_NE(bot.out.find("bot: level 1 Level1: finished, coins "), std::string::npos) << bot.out;
  EXPECT_TRUE(fs::is_empty(home)) << "a bot run wrote into the player's data folder";

  // No seed or bot flag is passed: the replay has to get what it needs from the recording. Equal
  // dumps then show that both runs ended in the same state.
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
  // Seeds a minute apart once played the same game: each seed is a game of its own.
  const fs::path seven = dir_ / "seven.json", sixtySeven = dir_ / "sixty-seven.json";
  const std::string level = "--headless --autoplay --levels 1 --frames 12000 --dump-state ";
  // Seeds 7 and 67 are 60 apart. A seed that set just the seconds of a clock would give both the
  // same moment, as 67 modulo 60 is 7.
  ASSERT_EQ(Start(level + "'" + seven.string() + "' --seed 7").status, 0);
  ASSERT_EQ(Start(level + "'" + sixtySeven.string() + "' --seed 67").status, 0);
  EXPECT_NE(Read(seven), Read(sixtySeven));
}

// The header of a short recording made here, for cases to change one line of.
std::string HeaderOf(const std::string& recording) {
  std::string head;
  std::istringstream lines(recording);
  std::string line;
  for (int i = 0; i < 8 && std::getline(lines, line); ++i) head += line + "\n";
  return head;
}

// Replaces the whole of the first line that begins with start and keeps its line break. The search
// includes the break before the line, so a match in mid-line does not count, and the very first
// line of the text cannot be replaced. Without a match the text comes back unchanged. If no break
// follows the line, end is npos and the replacement runs to the end of the text.
std::string ReplaceLine(std::string text, const std::string& start, const std::string& with) {
  const size_t at = text.find("\n" + start);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, with);
}

TEST_F(BotRun, ABrokenOrForeignRecordingIsRefusedByName) {
  const fs::path made = dir_ / "made.rec";
  // Forty frames are enough to include the checkpoint at frame 30, which the ten-minute case below
  // alters.
  ASSERT_EQ(Start("--headless --frames 40 --record '" + made.string() + "'").status, 0);
  const std::string real = Read(made);
  const std::string head = HeaderOf(real);
  // The window case below expects a message with 540x960 as this run's size, so the test stops
  // here if the recording was made at another one.
  ASSERT_NE(head.find("\nwindow 540 960\n"), std::string::npos) << head;
  // The cases about another setup change one header line and leave the recording whole, so that
  // line is the one reason to refuse it. Those built on the header add their own events, to break
  // one rule of the format each.
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"another version", ReplaceLine(real, "version", "version 0.0.0-other"), "build version: recorded 0.0.0-other"},
      {"another commit", ReplaceLine(real, "commit", "commit 0123abc"), "build commit: recorded 0123abc"},
      {"other assets", ReplaceLine(real, "assets", "assets 00000000000000aa"), "assets folder: recorded 00000000000000aa"},
      {"another data folder", ReplaceLine(real, "save", "save 00000000000000bb"), "starting data folder: recorded 00000000000000bb"},
      {"another window", ReplaceLine(real, "window", "window 960 540"), "window size: recorded 960x540, this run 540x960"},
      {"an older format", "runner-recording 1\nversion x\nseed 3\nclock 100\nend 10\n", "line 1: a recording of an older runner"},
      {"not a recording", "hello\n", "line 1: not a recording"},
      {"cut short", head + "5 down 0 10 10\n", "no 'end' line"},
      {"frames going back", head + "5 down 0 10 10\n4 up 0 10 10\nend 9\n", "line 10: frames go back"},
      {"a finger past nine", head + "5 down 12 10 10\nend 9\n", "line 9: expected 'down <finger 0-9>"},
      {"a coordinate that is no number", head + "5 move 0 nan 10\nend 9\n", "line 9: expected 'move"},
      {"an unknown event", head + "5 jump 0\nend 9\n", "line 9: unknown event 'jump'"},
      {"input after the end", head + "9 down 0 1 1\nend 9\n", "the run ends before its last input"},
      {"a signed seed", ReplaceLine(head, "seed", "seed -3") + "end 1\n", "line 7: expected 'seed"},
      {"eight hours after the last touch", head + "5 down 0 1 1\nend 1000000000\n", "more than ten minutes of play"},
  };
  for (const Case& c : cases) {
    const fs::path file = Write("bad.rec", c.text);
    Outcome r = Start("--headless --replay '" + file.string() + "'");
    // Status 2 means refused before playing, as opposed to the 1 that a failed bot run returns.
    // The output must name both the file and the cause, so a refusal for some other reason does
    // not pass the case.
    EXPECT_EQ(r.status, 2) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("cannot replay " + file.string() + ": "), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
  }
  Outcome missing = Start("--headless --replay '" + (dir_ / "none.rec").string() + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("none.rec: No such file"), std::string::npos) << missing.out;

  // Another setup plays when asked to; so do line ends of another system, checkpoints and all.
  const fs::path other = Write("other.rec", ReplaceLine(real, "commit", "commit 0123abc"));
  Outcome anyway = Start("--headless --allow-other-build --replay '" + other.string() + "'");
  EXPECT_EQ(anyway.status, 0) << anyway.out;
  EXPECT_NE(anyway.out.find("made on another setup (build commit: recorded 0123abc"), std::string::npos) << anyway.out;
  // Puts a carriage return before every line break. The loader has to cope with it on header,
  // event and checkpoint lines alike, and the full 40 frames show that the replay did not stop at
  // a checkpoint.
  std::string crlf;
  for (char c : real) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Outcome windows = Start("--headless --replay '" + Write("crlf.rec", crlf).string() + "'");
  EXPECT_EQ(windows.status, 0) << windows.out;
  EXPECT_NE(windows.out.find("40 frames headless"), std::string::npos) << windows.out;

  // Ten minutes after the last touch is still a run: it starts. Playing all ten minutes takes most
  // of a minute, so its first checkpoint is made to differ and the replay stops there.
  std::string tenMinutes = ReplaceLine(real, "end", "end 36000");
  // The end line now says 36000 frames, which is ten minutes at 60 frames a second.
  const size_t check = tenMinutes.find("\n30 check ");
  ASSERT_NE(check, std::string::npos) << real;
  // The 7 is the length of the text searched for, so the position is that of the value itself.
  // Everything up to the next space becomes -1, and the checkpoint no longer agrees with the run.
  const size_t money = tenMinutes.find(" money=", check) + 7;
  tenMinutes.replace(money, tenMinutes.find(' ', money) - money, "-1");
  Outcome started = Start("--headless --replay '" + Write("ten-minutes.rec", tenMinutes).string() + "'");
  EXPECT_EQ(started.out.find("cannot replay"), std::string::npos) << started.out;
  EXPECT_NE(started.out.find("parts from its recording at frame 30"), std::string::npos) << started.out;
  // Frames count from 0, so a run that stops after comparing frame 30 has played 31.
  EXPECT_NE(started.out.find("31 frames headless"), std::string::npos) << started.out;
}

// The point of the checkpoints: a change that moves only the hero's path (a steering rate 1 %
// off) is caught at the first checkpoint after it shows, named, with a non-zero exit.
TEST_F(BotRun, AReplayOnChangedTuningStopsWhereTheRunParts) {
  const fs::path rec = dir_ / "level1.rec";
  ASSERT_EQ(Start("--headless --autoplay --levels 1 --frames 12000 --seed 5 --record '" + rec.string() + "'").status, 0);
  const fs::path assets = dir_ / "assets";
  // The edit is made in a copy, so the shipped assets stay as they are for the last replay and for
  // other tests. RUNNER_ASSETS_DIR points the runner at the copy.
  fs::copy(engine::build::kAssetsDir, assets, fs::copy_options::recursive);
  const fs::path level = assets / "Levels" / "Level1.scene";
  std::string scene = Read(level);
  // Searched for with its exact value, so the test stops at the assertion if the tuning has
  // changed, instead of replaying assets that were never altered. Going from 12 to 12.12 is the 1
  // % change.
  const std::string rate = "\"mPhoneMoveRate\": 12,";
  ASSERT_NE(scene.find(rate), std::string::npos);
  scene.replace(scene.find(rate), rate.size(), "\"mPhoneMoveRate\": 12.12,");
  std::ofstream(level, std::ios::binary) << scene;
  const std::string env = "RUNNER_ASSETS_DIR='" + assets.string() + "'";

  // Changed assets are first refused by the header's assets line. Only with --allow-other-build
  // does the replay get as far as the checkpoints, which the second half of the test is about.
  Outcome refused = Start("--headless --replay '" + rec.string() + "'", env);
  EXPECT_EQ(refused.status, 2) << refused.out;
  EXPECT_NE(refused.out.find("assets folder: recorded"), std::string::npos) << refused.out;

  Outcome parted = Start("--headless --allow-other-build --replay '" + rec.string() + "'", env);
  EXPECT_NE(parted.status, 0) << parted.out;
  const size_t at = parted.out.find("parts from its recording at frame ");
  ASSERT_NE(at, std::string::npos) << parted.out;
  // The searched text is 34 characters long, so this points at the frame number, and atoi stops at
  // the first character after its digits.
  const int frame = std::atoi(parted.out.c_str() + at + 34);
  // Differences are noticed at checkpoints, and those fall on multiples of 30.
  EXPECT_EQ(frame % 30, 0) << parted.out;
  EXPECT_LT(frame, 600) << "the hero steers within seconds of the start\n" << parted.out;
  EXPECT_NE(parted.out.find("transforms differ: first "), std::string::npos) << parted.out;
  EXPECT_NE(parted.out.find(std::to_string(frame + 1) + " frames headless"), std::string::npos) << parted.out;

  // The same assets again: the run repeats to the end.
  Outcome same = Start("--headless --replay '" + rec.string() + "'");
  // This run has no env and so uses the shipped assets. Its success shows that the earlier stop
  // came from the edited rate and not from a replay that is unsteady by itself.
  EXPECT_EQ(same.status, 0) << same.out;
}

// Automation never hangs or hides a failure: a road with nothing on it stalls the bot, which gives
// up and says where; a failed level fails the run unless failures are accepted.
TEST_F(BotRun, AStuckOrFailedLevelFailsTheBotRun) {
  const fs::path assets = dir_ / "assets";
  fs::copy(engine::build::kAssetsDir, assets, fs::copy_options::recursive);
  const fs::path level = assets / "Levels" / "Level1.scene";
  const std::string original = Read(level);
  const std::string env = "RUNNER_ASSETS_DIR='" + assets.string() + "'";

  std::string empty = original;
  const size_t list = empty.find("\"chunks\": [");
  ASSERT_NE(list, std::string::npos);
  // Removes what lies between the brackets and keeps the brackets, so the file still holds a
  // valid, empty list. The 11 is the length of the text searched for, opening bracket included.
  empty.erase(list + 11, empty.find(']', list) - list - 11);
  std::ofstream(level, std::ios::binary) << empty;
  // No --frames is given, so it falls to the bot's own stall check to end this run.
  Outcome stuck = Start("--headless --autoplay --levels 1 --seed 3", env);
  EXPECT_EQ(stuck.status, 1) << stuck.out;
  EXPECT_NE(stuck.out.find("[bot] no progress for 1800 frames"), std::string::npos) << stuck.out;
  EXPECT_NE(stuck.out.find("open screens Gaming"), std::string::npos) << stuck.out;

  // No steering and one life: the middle of the road ends the run.
  std::string still = original;
  // The new text still contains the key, so the search goes on from one character past the last
  // match. Starting from the front again would find the same place forever.
  for (size_t at = still.find("\"mPhoneMoveSpeed\": "); at != std::string::npos; at = still.find("\"mPhoneMoveSpeed\": ", at + 1))
    still.replace(at, still.find(',', at) - at, "\"mPhoneMoveSpeed\": 0");
  // Made from the original text, so this write also brings back the chunks that were emptied
  // above.
  std::ofstream(level, std::ios::binary) << still;
  const fs::path heroes = assets / "Tables" / "HeroInfo.json";
  std::string table = Read(heroes);
  for (size_t at = table.find("\"life_count\": "); at != std::string::npos; at = table.find("\"life_count\": ", at + 1))
    table.replace(at, table.find(',', at) - at, "\"life_count\": 1");
  std::ofstream(heroes, std::ios::binary) << table;
  Outcome failed = Start("--headless --autoplay --levels 1 --seed 3", env);
  ASSERT_NE(failed.out.find("bot: level 1 Level1: failed"), std::string::npos) << failed.out;
  EXPECT_EQ(failed.status, 1) << failed.out;
  EXPECT_NE(failed.out.find("1 level(s) failed"), std::string::npos) << failed.out;
  // The same assets and seed fail the level as before. The flag is the one difference, and it
  // turns the exit status into 0.
  EXPECT_EQ(Start("--headless --autoplay --levels 1 --seed 3 --allow-failures", env).status, 0);
}

TEST_F(BotRun, FlagsThatCannotGoTogetherAreRefused) {
  // The flags are judged before a recording is opened, so x.rec need not exist. The quotes after
  // --record are for the shell, which passes them on as an empty argument.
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
      {"--headless --allow-failures", "--allow-failures needs --autoplay"},
      {"--headless --allow-other-build", "--allow-other-build needs --replay"},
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
  // The line breaks around an entry make it match a whole line, with two spaces in front of a
  // field of the component above it. The enum entry has no closing break, so its list of values is
  // left open.
  for (const char* line : {"\nPlayerCtrl\n", "\n  mMoveSpeed: float\n", "\n  mLeftMaxPos: ref Transform\n",
                           "\nChunkSpawner\n", "\n  chunks: list of asset Prefab\n",
                           "\n  axis: enum {", "\nRectTransform (transform)\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
