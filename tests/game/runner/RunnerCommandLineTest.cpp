// The runner's command line, input script and headless run, through the real executable.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/FileUtil.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The runner sits in the build tree beside the tests: <build>/app/runner.
fs::path Runner() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "runner"; }

struct RunResult {
  int status = -1;
  int signal = 0;  // the signal that ended it
  std::string out, err;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Runner())) GTEST_SKIP() << "the runner is not built beside the tests";
  }

  // Starts the runner with `args` (and `env` entries such as "RUNNER_INPUT_SCRIPT=..."), its
  // output going to files; with `stopWith`, sends that signal once the run prints `going` (after
  // `first`, when given, which must leave it running).
  RunResult Start(std::vector<std::string> args, std::vector<std::string> env = {}, int stopWith = 0,
                  const std::string& going = "until interrupted", int first = 0) {
    RunResult r;
    std::string outPath = dir_ + "/stdout.txt", errPath = dir_ + "/stderr.txt";
    args.insert(args.begin(), Runner().string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return r;
    if (stopWith) {
      // Up to 60 s for the announcement (sanitizer builds start slowly), then a few frames more.
      auto said = [&] {
        return (engine::ReadTextFile(outPath).value_or("") + engine::ReadTextFile(errPath).value_or("")).find(going) !=
               std::string::npos;
      };
      for (int i = 0; i < 600 && !said(); ++i) usleep(100000);
      usleep(300000);
      if (first) {
        kill(pid, first);
        usleep(300000);
      }
      kill(pid, stopWith);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    r.out = engine::ReadTextFile(outPath).value_or("");
    r.err = engine::ReadTextFile(errPath).value_or("");
    return r;
  }

  testsupport::TempDir temp_{"runner-cli"};
  const std::string dir_ = temp_.Path();
};

TEST_F(RunnerTest, BadValuesAreRefusedWithTheRange) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--headless", "--frames", ""}, "--frames needs a whole number from 0 to 1000000000"},
      {{"--headless", "--seed", ""}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--headless", "--frames", " 5"}, "--frames needs a whole number"},
      {{"--headless", "--frames", "5x"}, "--frames needs a whole number"},
      {{"--headless", "--seed", "-1"}, "--seed needs a whole number"},
      {{"--headless", "--frames", "99999999999999999999"}, "--frames needs a whole number"},
      {{"--headless", "--frames"}, "--frames needs a value"},
  };
  for (const auto& c : cases) {
    RunResult r = Start(c.args);
    EXPECT_EQ(r.status, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(RunnerTest, InputScriptsThatCannotRunAreRefused) {
  fs::create_directory(dir_ + "/script-folder");
  struct Case {
    std::string script;  // file text, or empty for the folder
    const char* message;
  } cases[] = {
      {"", "is a folder, not a script"},
      {"2147483647 tap 10 10\n", "line 1: frame number beyond 0 to 1000000000"},
      {"0 tap 1 1\n99999999999 key space\n", "line 2: expected a frame number from 0 to 1000000000"},
      {"-1 quit\n", "line 1: frame number beyond"},
  };
  for (const auto& c : cases) {
    std::string path = dir_ + "/script-folder";
    if (!c.script.empty()) {
      path = dir_ + "/script.txt";
      ASSERT_TRUE(engine::WriteFileAtomic(path, c.script));
    }
    RunResult r = Start({"--headless", "--frames", "2", "--data-dir", dir_}, {"RUNNER_INPUT_SCRIPT=" + path});
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/script.txt", "1000000000 tap 1 1\n1 quit\n"));
  RunResult r = Start({"--headless", "--data-dir", dir_}, {"RUNNER_INPUT_SCRIPT=" + dir_ + "/script.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("runner: 2 frames headless"), std::string::npos) << r.out;
}

// Without a frame count the run goes on until a signal, then ends as closing the window does:
// a closed terminal (SIGHUP) and SIGQUIT too. A broken pipe is no reason to stop.
TEST_F(RunnerTest, AnUnboundedHeadlessRunSavesAndQuitsCleanlyOnAStopSignal) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    fs::remove(dir_ + "/settings.json");
    RunResult r = Start({"--headless", "--scene", "Sample/Sample.scene", "--data-dir", dir_}, {}, signal,
                        "until interrupted", signal == SIGHUP ? SIGPIPE : 0);
    EXPECT_EQ(r.status, 0) << strsignal(signal) << "\n" << r.err;
    EXPECT_NE(r.out.find("running headless until interrupted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames headless, 0 error line(s)"), std::string::npos) << r.out;
    // The sample keeps its counter on focus loss, so the store was written on the way out.
    auto settings = engine::ReadTextFile(dir_ + "/settings.json");
    ASSERT_TRUE(settings) << strsignal(signal);
    EXPECT_TRUE(nlohmann::json::parse(*settings).contains("Sample.Taps"));
  }
}

// A crashed game is in no state to be trusted: nothing is written on the way down.
TEST_F(RunnerTest, ACrashSignalNeverSaves) {
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    fs::remove(dir_ + "/settings.json");
    RunResult r = Start({"--headless", "--scene", "Sample/Sample.scene", "--data-dir", dir_}, {}, signal);
    EXPECT_NE(r.status, 0) << strsignal(signal);
    EXPECT_FALSE(fs::exists(dir_ + "/settings.json")) << strsignal(signal);
  }
}

// An automated run cut short by a signal did not check what it was run for: it fails, says so,
// and its state dump says it is incomplete.
TEST_F(RunnerTest, ABotRunStoppedByASignalFailsAndMarksItsDump) {
  RunResult r = Start({"--headless", "--autoplay", "--levels", "3", "--seed", "7", "--dump-state", dir_ + "/dump.json"},
                      {}, SIGHUP, "start scene");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("stopped by SIGHUP"), std::string::npos) << r.out;
  auto dump = engine::ReadTextFile(dir_ + "/dump.json");
  ASSERT_TRUE(dump);
  auto j = nlohmann::json::parse(*dump);
  ASSERT_TRUE(j.contains("incomplete")) << *dump;
  EXPECT_NE(j["incomplete"].get<std::string>().find("stopped by SIGHUP at frame"), std::string::npos);
}

// Pipes where the save, the settings or a recording belong are refused at once, never waited on.
TEST_F(RunnerTest, PipesInPlaceOfFilesAreRefusedWithoutWaiting) {
  for (const char* name : {"UserInfo.json", "settings.json", "input.rec"})
    ASSERT_EQ(mkfifo((dir_ + "/" + name).c_str(), 0600), 0) << name;
  RunResult r = Start({"--headless", "--frames", "30", "--data-dir", dir_});
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("30 frames headless"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_fifo(dir_ + "/UserInfo.json"));
  r = Start({"--headless", "--replay", dir_ + "/input.rec", "--data-dir", dir_});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

// A second game on the same folder would mix two records: it stops before it reads or writes one.
TEST_F(RunnerTest, ASecondRunnerOnTheSameDataFolderStopsWithAMessage) {
  engine::DataFolderLock other;
  ASSERT_TRUE(other.Acquire(dir_));
  RunResult r = Start({"--headless", "--frames", "30", "--data-dir", dir_});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is in use by another runner"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ + "/UserInfo.json"));
  EXPECT_FALSE(fs::exists(dir_ + "/settings.json"));
  other.Release();
  r = Start({"--headless", "--frames", "30", "--data-dir", dir_});
  EXPECT_EQ(r.status, 0) << r.err;
}

// Errors logged while the engine is made (a broken catalog) are counted too.
TEST_F(RunnerTest, TheSummaryCountsEveryErrorLinePrinted) {
  fs::create_directories(dir_ + "/assets");
  ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/assets/catalog.json", "{\"broken\":"));
  ASSERT_TRUE(engine::WriteFileAtomic(dir_ + "/assets/ProjectSettings.json", "{\"layers\": 5"));
  RunResult r = Start({"--headless", "--frames", "3", "--data-dir", dir_}, {"RUNNER_ASSETS_DIR=" + dir_ + "/assets"});
  EXPECT_EQ(r.status, 1);
  int printed = 0;
  for (size_t at = r.err.find("[error]"); at != std::string::npos; at = r.err.find("[error]", at + 1)) ++printed;
  EXPECT_GE(printed, 2) << r.err;
  EXPECT_NE(r.out.find("3 frames headless, " + std::to_string(printed) + " error line(s)"), std::string::npos)
      << r.out << r.err;
}

}  // namespace
