// The kit as a game maker uses it, on a copy of the shipped assets: a level made by copying
// Level3's files passes the asset check and plays from its number; each mistake that spans files is
// reported by `runner --check-assets`, naming the file, the row or object and the field.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are, so a file can be compared or written back exactly. A
// file that is not there yet gives an empty string and no error, which lets a caller poll a log
// before it exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before a runner started next reads it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Replaces the first `from` in the file (which must be there).
void Replace(const fs::path& p, const std::string& from, const std::string& to, bool all = false) {
  std::string text = Read(p);
  size_t at = text.find(from);
  // A fatal assertion only leaves this function: the file stays untouched and the caller goes on
  // with the test marked as failed.
  ASSERT_NE(at, std::string::npos) << from << " not in " << p;
  do {
    text.replace(at, from.size(), to);
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // matched again.
    at = all ? text.find(from, at + to.size()) : std::string::npos;
  } while (at != std::string::npos);
  Write(p, text);
}

// A status of -1 means there was no exit code: the command could not be started or was ended by a
// signal.
struct Outcome {
  int status = -1;
  std::string out;
};

Outcome Shell(const std::string& cmd) {
  Outcome r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  // The pipe is read to its end before pclose, so a command with much output does not block on a
  // full pipe. Appending by count needs no terminator in the buffer.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.out.append(buffer, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class Kit : public testing::Test {
 protected:
  // A fresh copy of the shipped assets with Level11 made by hand from Level3, as the README says.
  fs::path Assets(const std::string& name) {
    fs::path a = dir_ / name;
    // The copy fails on files that already exist, so a test that needs several copies must give
    // each its own name.
    fs::copy(RUNNER_ASSETS, a, fs::copy_options::recursive);
    fs::copy(a / "Levels/Level3", a / "Levels/Level11", fs::copy_options::recursive);
    std::string scene = Read(a / "Levels/Level3.scene");
    Write(a / "Levels/Level11.scene", scene);
    // All occurrences must change: a path left behind would still load Level3's file, and edits
    // under Level11 would not show there.
    Replace(a / "Levels/Level11.scene", "Levels/Level3/", "Levels/Level11/", true);
    Replace(a / "Levels/Level11.scene", "\"mLevelId\": 3", "\"mLevelId\": 11");
    // The new row goes right behind the one with id 10. Rows are counted from 0 in the reports, so
    // id 11 is the row called [10] in the expected messages.
    Replace(a / "Tables/LevelInfo.json", "{\"id\": 10, \"name\": \"Level10\"}",
            "{\"id\": 10, \"name\": \"Level10\"},\n  {\"id\": 11, \"name\": \"Level11\"}");
    return a;
  }
  static Outcome Check(const fs::path& assets) { return Shell("\"" RUNNER_EXE "\" --check-assets \"" + assets.string() + "\""); }

  // Kept when the test fails, for a look at what the run left.
  testsupport::TempDir temp_{std::string("runner-kit-") + testing::UnitTest::GetInstance()->current_test_info()->name(),
                              testsupport::TempDir::Keep::OnFailure};
  // Initialised from temp_, so it has to stay declared after it.
  const fs::path dir_ = temp_.Path();
};

TEST_F(Kit, ALevelCopiedByHandPassesTheCheckAndPlaysFromItsNumber) {
  fs::path a = Assets("assets");
  Outcome check = Check(a);
  EXPECT_EQ(check.status, 0) << check.out;
  Outcome play = Shell("RUNNER_ASSETS_DIR=\"" + a.string() + "\" \"" RUNNER_EXE
                   "\" --headless --start-level 11 --autoplay --levels 1 --frames 12000 --seed 7");
  EXPECT_EQ(play.status, 0) << play.out;
  // The line holds both the number and the row's name, so it shows that 11 led to the new level.
  EXPECT_NE(play.out.find("bot: level 11 Level11: finished"), std::string::npos) << play.out;
}

TEST_F(Kit, StartLevelNeverReplacesASave) {
  fs::create_directories(dir_ / "data");
  Write(dir_ / "data/UserInfo.json", "{\"leveleId\":4}");
  Outcome run = Shell("\"" RUNNER_EXE "\" --headless --frames 5 --start-level 2 --data-dir \"" + (dir_ / "data").string() + "\"");
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("would replace the save"), std::string::npos) << run.out;
  // The refusal must also leave the file byte for byte as it was, not just exit with 2.
  EXPECT_EQ(Read(dir_ / "data/UserInfo.json"), "{\"leveleId\":4}");
}

// `make` spoils a fresh copy in one place. `reported` is searched for as a part of the output, so
// it may leave out the start of a message, as the font and sprite cases do.
struct Mistake {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reported;
};

TEST_F(Kit, EachMistakeAcrossFilesIsReportedByTheCheck) {
  // Replace changes the first match only, so the row in an expected message is the one holding
  // that match: the first "unlockType": 1 is in row [2].
  const Mistake cases[] = {
      {"row names no scene", [](const fs::path& a) { Replace(a / "Tables/LevelInfo.json", "\"Level11\"", "\"Level12\""); },
       "Tables/LevelInfo.json: [10].name: no scene Levels/Level12.scene for level 'Level12'"},
      {"row name in the wrong case", [](const fs::path& a) { Replace(a / "Tables/LevelInfo.json", "\"Level11\"", "\"level11\""); },
       "Tables/LevelInfo.json: [10].name: no scene Levels/level11.scene for level 'level11' (did you mean "
       "'Levels/Level11.scene'?)"},
      {"misspelt table field", [](const fs::path& a) { Replace(a / "Tables/LevelInfo.json", "\"name\": \"Level11\"", "\"nmae\": \"Level11\""); },
       "Tables/LevelInfo.json: [10].nmae: not a field of LevelInfoBean rows, so it is ignored (did you mean 'name'?)"},
      {"empty road", [](const fs::path& a) {
         std::string s = Read(a / "Levels/Level11.scene");
         size_t from = s.find("\"chunks\": [");
         ASSERT_NE(from, std::string::npos);
         size_t to = s.find(']', from);
         // Keeps the text up to the list and from its first closing bracket on, so "chunks": ["a",
         // "b"] becomes "chunks": []. This relies on no entry containing a bracket.
         Write(a / "Levels/Level11.scene", s.substr(0, from) + "\"chunks\": [" + s.substr(to));
       },
       "Levels/Level11.scene: Road/Spawner: ChunkSpawner.chunks: empty: the road has no chunks"},
      {"mLevelId not the row's id", [](const fs::path& a) { Replace(a / "Levels/Level11.scene", "\"mLevelId\": 11", "\"mLevelId\": 3"); },
       "Levels/Level11.scene: Level: LevelBase.mLevelId: 3, but its row in Tables/LevelInfo.json ([10]) has id 11"},
      {"missing hero icon", [](const fs::path& a) { Replace(a / "Tables/HeroInfo.json", "\"HeroIcon_Sprinter\"", "\"HeroIcon_Sprinte\""); },
       "Tables/HeroInfo.json: [1].source_name: no icon UI/Sprites/HeroIcon_Sprinte.png (did you mean "
       "'UI/Sprites/HeroIcon_Sprinter.png'?)"},
      {"missing hero prefab", [](const fs::path& a) { fs::remove(a / "Heroes/Hero1004.prefab"); },
       "Tables/HeroInfo.json: [4].id: no hero prefab Heroes/Hero1004.prefab"},
      {"unlockType out of range", [](const fs::path& a) { Replace(a / "Tables/HeroInfo.json", "\"unlockType\": 1", "\"unlockType\": 4"); },
       "Tables/HeroInfo.json: [2].unlockType: 4 is out of range"},
      {"font that does not exist", [](const fs::path& a) { Replace(a / "UI/Screens/GameBegin.prefab", "Fonts/DejaVuSans-Bold.ttf", "Fonts/DejaVuSans-Bolt.ttf"); },
       "Text.font: no font 'Fonts/DejaVuSans-Bolt.ttf' under Fonts/; the default font would stand in (did you mean "
       "'Fonts/DejaVuSans-Bold.ttf'?)"},
      {"sprite one letter off", [](const fs::path& a) { Replace(a / "UI/Screens/GameGetCoin.prefab", "\"UI/Sprites/Coin.png\"", "\"UI/Sprites/Cion.png\""); },
       "Image.sprite: asset 'UI/Sprites/Cion.png' did not load: no asset at this address"},
  };
  int n = 0;
  for (const Mistake& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path a = Assets("case" + std::to_string(n++));
    c.make(a);
    Outcome check = Check(a);
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find(c.reported), std::string::npos) << check.out;
    // Reached after a failed expectation too, so copies don't pile up; the check's output is in
    // the failure message.
    fs::remove_all(a);
  }
}

// Runs the game in a window under Xvfb with --watch, edits the open level's files and reads the log.
TEST_F(Kit, WatchReloadsAChangedLevelInAWindow) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth); --watch is not checked in a window";
  fs::path a = Assets("assets");
  const fs::path log = dir_ / "log.txt";
  // The single quotes leave $$ to the inner sh, and exec keeps its process id, so the printed
  // number is the runner's own and not that of xvfb-run.
  std::string cmd = "RUNNER_ASSETS_DIR='" + a.string() + "' xvfb-run -a -s '-screen 0 540x960x24' sh -c 'echo runner-pid $$; exec \"" RUNNER_EXE
                    "\" --watch --start-level 11 --frames 20000' > '" + log.string() + "' 2>&1 &";
  // The command runs in the background, so 0 only says that the shell launched it; the waits below
  // show whether the game came up.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Looks up to 600 times, 100 ms apart, so for about a minute. It searches the whole log from the
  // start, so a text that was logged earlier counts at once.
  auto waitFor = [&](const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (Read(log).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  };
  ASSERT_TRUE(waitFor("screen GameBegin created")) << Read(log);
  ASSERT_TRUE(waitFor("[watch] watching")) << Read(log);
  int pid = 0;
  // The pattern is matched from the start of the log, so the pid line has to come first; otherwise
  // pid stays 0.
  std::sscanf(Read(log).c_str(), "runner-pid %d", &pid);

  // A coin of the first chunk becomes a magnet: the level starts again with it.
  Replace(a / "Levels/Level11/Chunk0.prefab", "Levels/Common/Coin.prefab", "Levels/Common/Prop_Magnet.prefab");
  EXPECT_TRUE(waitFor("Levels/Level11/Chunk0.prefab changed: level reloaded")) << Read(log);
  // A mistake is said, and the level goes on as it was.
  Replace(a / "Levels/Level11.scene", "\"mLevelId\": 11", "\"mLevelId\": 3");
  EXPECT_TRUE(waitFor("Levels/Level11.scene: Level: LevelBase.mLevelId: 3, but its row")) << Read(log);
  EXPECT_TRUE(waitFor("the level goes on as it was")) << Read(log);
  // With pid 0 the signal would go to the test's own process group, hence the guard.
  if (pid > 0) ::kill(pid, SIGTERM);
  // Waiting for this line after the signal lets the search for errors below cover the shutdown as
  // well.
  EXPECT_TRUE(waitFor("frames windowed")) << Read(log);
  EXPECT_EQ(Read(log).find("[error]"), std::string::npos) << Read(log);
}

}  // namespace
