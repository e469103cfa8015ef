#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

struct RunnerOptions {
  bool headless = false;
  int frames = 0;  // 0: until quit
  std::string dataDir;
  uint32_t seed = 0;
  int width = 540;
  int height = 960;
  std::string screenshot;
  bool checkAssets = false;
  std::string checkAssetsDir;
  bool help = false;
  bool verbose = false;
  std::string scene;  // --scene: open this scene instead of the game's start-up scene
};

// Parses the command line; false (with a message on stderr) on a bad flag.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& out);
void PrintRunnerHelp();

// Each lives in its own file of app/.
int RunCheckAssets(const std::string& dir);           // CheckAssets.cpp
int RunWindowed(const RunnerOptions& options);        // WindowedMain.cpp
// Builds the start-up scene into a freshly made engine (both hosts call it).
inline constexpr const char* kDefaultStartScene = "Start.scene";
void SetStartScene(const std::string& address);       // Startup.cpp; empty: the default
void BootStartScene(engine::Engine& engine);          // Startup.cpp
