// Runs the runner in a real window under Xvfb and checks what it drew: a picture that is not
// blank, the sample's button where its rectangle says, and a click on it changing the counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/Png.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Image;
using testsupport::LoadPng;

struct RunResult {
  int exitCode = -1;
  std::string output;
  Image shot;
};

class WindowedRun : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth); the windowed run is not checked";
  }

  // Runs `frames` frames at 540 x 960 (or the window `args` asks for on a display of `screen`);
  // `script` is an input script (see app/InputScript.h). Recorded, so on the fixed frame step.
  RunResult RunRunner(int frames, const std::string& script = {}, const std::string& extraEnv = {},
                      const std::string& args = {}, const std::string& screen = "540x960") {
    RunResult r;
    ++runs_;
    fs::path shot = dir_ / ("shot" + std::to_string(runs_) + ".png"), log = dir_ / ("log" + std::to_string(runs_) + ".txt");
    std::string env = extraEnv.empty() ? std::string() : extraEnv + " ";
    if (!script.empty()) {
      std::ofstream(dir_ / "input.txt") << script;
      env = "RUNNER_INPUT_SCRIPT='" + (dir_ / "input.txt").string() + "' ";
    }
    std::string cmd = env + "xvfb-run -a -s '-screen 0 " + screen + "x24' '" RUNNER_EXE "' " + args + " --frames " +
                      std::to_string(frames) + " --verbose --scene Sample/Sample.scene --seed 3 --data-dir '" + (dir_ / ("data" + std::to_string(runs_))).string() +
                      "' --record '" + (dir_ / ("run" + std::to_string(runs_) + ".rec")).string() +
                      "' --screenshot '" + shot.string() + "' > '" + log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    LoadPng(shot, r.shot);
    return r;
  }

  // Kept when the test fails, for a look at the log and the last frame.
  testsupport::TempDir temp_{std::string("runner-e2e-") + testing::UnitTest::GetInstance()->current_test_info()->name(),
                              testsupport::TempDir::Keep::OnFailure};
  const fs::path dir_ = temp_.Path();
  int runs_ = 0;
};

// Finds "<what> at X Y W H" in the log: a rectangle in pixels, origin bottom-left.
bool FindRect(const std::string& log, const std::string& what, int (&rect)[4]) {
  std::smatch m;
  std::regex re(what + " at (\\d+) (\\d+) (\\d+) (\\d+)");
  if (!std::regex_search(log, m, re)) return false;
  for (int i = 0; i < 4; ++i) rect[i] = std::stoi(m[i + 1]);
  return true;
}

bool Near(const uint8_t* p, const int (&c)[3], int tolerance) {
  return std::abs(p[0] - c[0]) <= tolerance && std::abs(p[1] - c[1]) <= tolerance && std::abs(p[2] - c[2]) <= tolerance;
}

}  // namespace

TEST_F(WindowedRun, DrawsTheSampleSceneWithItsButtonInPlace) {
  RunResult r = RunRunner(45);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.shot.w, 540) << r.output;
  ASSERT_EQ(r.shot.h, 960);

  // Not blank: many colours, spread over the picture.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < r.shot.rgba.size(); i += 4 * 7)
    colours.insert(r.shot.rgba[i] << 16 | r.shot.rgba[i + 1] << 8 | r.shot.rgba[i + 2]);
  EXPECT_GT(colours.size(), 200u);

  // The button's colour fills the rectangle it reports, and stops at its edge.
  int rect[4];
  ASSERT_TRUE(FindRect(r.output, "button", rect)) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("button at .* colour (\\d+) (\\d+) (\\d+)")));
  const int colour[3] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
  auto shareNear = [&](int x0, int y0, int x1, int y1, bool ring) {
    int hits = 0, total = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, r.shot.h); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, r.shot.w); ++x) {
        bool inner = x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
        if (ring && inner) continue;
        ++total;
        hits += Near(r.shot.At(x, y), colour, 40);
      }
    return total ? static_cast<double>(hits) / total : 0.0;
  };
  const int inset = 6, margin = 10;
  EXPECT_GT(shareNear(rect[0] + inset, rect[1] + inset, rect[0] + rect[2] - inset, rect[1] + rect[3] - inset, false), 0.6)
      << "button pixels missing from its rectangle";
  EXPECT_LT(shareNear(rect[0] - margin, rect[1] - margin, rect[0] + rect[2] + margin, rect[1] + rect[3] + margin, true), 0.2)
      << "button colour spills outside its rectangle";
}

TEST_F(WindowedRun, AClickOnTheButtonChangesTheCounter) {
  RunResult before = RunRunner(40);
  ASSERT_EQ(before.exitCode, 0) << before.output;
  int rect[4];
  ASSERT_TRUE(FindRect(before.output, "button", rect)) << before.output;
  int cx = rect[0] + rect[2] / 2, cy = rect[1] + rect[3] / 2;
  RunResult after = RunRunner(40, "20 tap " + std::to_string(cx) + " " + std::to_string(cy) + "\n");
  ASSERT_EQ(after.exitCode, 0) << after.output;
  EXPECT_EQ(before.output.find("taps 1"), std::string::npos);
  EXPECT_NE(after.output.find("taps 1"), std::string::npos) << after.output;
  // Quitting delivers focus loss once, and the sample keeps its count through it.
  EXPECT_NE(after.output.find("kept 1 tap(s)"), std::string::npos) << after.output;

  // The counter's text changed in the picture: its digits differ between the two runs.
  int counter[4];
  ASSERT_TRUE(FindRect(after.output, "counter", counter)) << after.output;
  int differing = 0;
  for (int y = counter[1]; y < counter[1] + counter[3]; ++y)
    for (int x = counter[0]; x < counter[0] + counter[2]; ++x) {
      const uint8_t *a = before.shot.At(x, y), *b = after.shot.At(x, y);
      differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
    }
  EXPECT_GT(differing, 30) << "the counter looks the same after the click";
}

// The renderer keeps to what OpenGL ES 3.0 accepts, so it can go to a phone as it is.
TEST_F(WindowedRun, TheSameRendererRunsOnOpenGlEs) {
  RunResult r = RunRunner(20, {}, "RUNNER_GLES=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("OpenGL ES"), std::string::npos) << r.output;
  ASSERT_EQ(r.shot.w, 540);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < r.shot.rgba.size(); i += 4 * 7)
    colours.insert(r.shot.rgba[i] << 16 | r.shot.rgba[i + 1] << 8 | r.shot.rgba[i + 2]);
  EXPECT_GT(colours.size(), 200u);
}

size_t Colours(const Image& shot) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i < shot.rgba.size(); i += 4)
    colours.insert(shot.rgba[i] << 16 | shot.rgba[i + 1] << 8 | shot.rgba[i + 2]);
  return colours.size();
}

// Multisampling blends the 3-D edges (many more in-between colours) and leaves the UI pass, drawn
// after the resolve, pixel for pixel as it was; on GL ES as on desktop GL.
TEST_F(WindowedRun, MultisamplingSmoothsTheSceneAndLeavesTheUiAlone) {
  RunResult plain = RunRunner(20, {}, "RUNNER_MSAA=0");
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  for (const char* env : {"RUNNER_MSAA=4", "RUNNER_MSAA=4 RUNNER_GLES=1"}) {
    SCOPED_TRACE(env);
    RunResult smooth = RunRunner(20, {}, env);
    ASSERT_EQ(smooth.exitCode, 0) << smooth.output;
    EXPECT_NE(smooth.output.find("4x multisampling"), std::string::npos) << smooth.output;
    ASSERT_EQ(smooth.shot.w, plain.shot.w);
    EXPECT_GT(static_cast<double>(Colours(smooth.shot)), 1.15 * static_cast<double>(Colours(plain.shot)));
    int rect[4];
    ASSERT_TRUE(FindRect(smooth.output, "button", rect)) << smooth.output;
    int same = 0, total = 0;
    for (int y = rect[1] + 12; y < rect[1] + rect[3] - 12; ++y)
      for (int x = rect[0] + 12; x < rect[0] + rect[2] - 12; ++x, ++total) {
        const uint8_t *a = plain.shot.At(x, y), *b = smooth.shot.At(x, y);
        same += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6;
      }
    EXPECT_GT(same, total * 98 / 100) << "the button's pixels changed with multisampling";
  }
}

// A landscape window keeps the game in a portrait column in its middle: the button lies where
// the game places it, moved in by the side bar, and the bars show the scene's sky, not black.
TEST_F(WindowedRun, ALandscapeWindowShowsTheGameInAPortraitColumn) {
  RunResult r = RunRunner(20, {}, {}, "--width 960 --height 540", "960x540");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.shot.w, 960) << r.output;
  EXPECT_NE(r.output.find("game 304x540"), std::string::npos) << r.output;
  int rect[4];
  ASSERT_TRUE(FindRect(r.output, "button", rect)) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("button at .* colour (\\d+) (\\d+) (\\d+)")));
  const int colour[3] = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
  const int bar = (960 - 304) / 2;
  EXPECT_TRUE(Near(r.shot.At(bar + rect[0] + rect[2] / 2, rect[1] + rect[3] / 2), colour, 40));
  const uint8_t* side = r.shot.At(bar / 2, 270);
  EXPECT_GT(side[0] + side[1] + side[2], 300) << "the side bar is dark";
}
