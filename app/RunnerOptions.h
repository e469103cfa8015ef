#pragma once
#include <cstdint>
#include <string>

#include <vector>

#include "engine/assets/AssetFault.h"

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
  bool autoplay = false;   // the bot plays
  int levels = 0;          // --levels: results the bot plays before quitting (0: no limit)
  std::string record;      // --record: every frame's input written here at the end
  std::string replay;      // --replay: input played back from this recording
  std::string dumpState;   // --dump-state: the game state written here at the end
  bool listComponents = false;
  bool listComponentsJson = false;
  bool watch = false;      // --watch: a changed asset file is checked and the level restarts with it
  int startLevel = 0;      // --start-level: a fresh record at this level (0: the save as it is)
  bool allowOtherBuild = false;  // --allow-other-build: replay a recording made elsewhere, checkpoints say where it parts
  bool allowFailures = false;    // --allow-failures: a bot's failed level is no failure of the run
  // --safe-area TOP,RIGHT,BOTTOM,LEFT: a phone's notch and home bar, simulated (window pixels).
  int safeTop = 0, safeRight = 0, safeBottom = 0, safeLeft = 0;
};

// The game is laid out for portrait phones: a window wider than 9:16 shows it in a centred
// column of that shape, the sides filled by the level's sky. Every phone is at least that tall;
// laying each screen out again for landscape would give a second layout to keep in step for a
// shape no phone player holds the game in.
inline constexpr float kGameMaxAspect = 9.0f / 16.0f;

// Parses the command line; false (with a message on stderr) on a bad flag.
bool ParseRunnerOptions(int argc, char** argv, RunnerOptions& out);
void PrintRunnerHelp();

// Each lives in its own file of app/.
int RunCheckAssets(const std::string& dir);           // CheckAssets.cpp
// The checks that span files (tables against scenes, prefabs, sprites, fonts).
void CheckContentAcrossFiles(const std::string& folder, std::vector<engine::AssetFault>& faults);  // ContentCheck.cpp
int RunListComponents();                              // bot/ComponentList.cpp
int RunListComponentsJson();                          // bot/ComponentList.cpp
int RunWindowed(const RunnerOptions& options);        // WindowedMain.cpp
// --start-level: writes the fresh record (in a scratch data folder, named in `scratch`, when the
// options give none); false, with a message, when it would replace a save.
bool PrepareStartLevel(RunnerOptions& options, std::string& scratch);  // StartLevel.cpp
void RemoveStartLevelScratch(const std::string& scratch);
// --watch (Watch.cpp): starts looking at the assets folder; each frame, checks and reloads on a change.
void StartWatch(engine::Engine& engine);
void WatchBeforeFrame(engine::Engine& engine);
// Builds the start-up scene into a freshly made engine (both hosts call it).
inline constexpr const char* kDefaultStartScene = "Start.scene";
void SetStartScene(const std::string& address);       // Startup.cpp; empty: the default
void BootStartScene(engine::Engine& engine);          // Startup.cpp
