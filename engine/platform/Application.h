#pragma once
// The application as the game sees it: data folder, version, quitting, screen size, focus.
#include <string>

namespace engine {

class ApplicationState {
 public:
  // Data folder from, in order: `explicitDir` (the --data-dir flag), RUNNER_DATA_DIR,
  // `platformDefault` (the host's own, e.g. SDL's pref path), $XDG_DATA_HOME/runner-kit,
  // ~/.local/share/runner-kit. The folder is created if missing.
  void ResolveDataDir(const std::string& explicitDir, const std::string& platformDefault = {});
  const std::string& DataDir() const { return dataDir_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  int screenWidth = 540;
  int screenHeight = 960;
  float dpi = 160;
  bool focused = true;
  bool headless = true;

  // The state the static fronts read: the running engine's, set by the engine (this layer
  // knows no engine).
  static ApplicationState& Current();
  static void SetCurrent(ApplicationState* state) { current_ = state; }

 private:
  static ApplicationState* current_;
  std::string dataDir_;
  bool quitRequested_ = false;
};

class Application {
 public:
  static const std::string& PersistentDataPath();
  static std::string Version();
  static bool IsPlaying() { return true; }
  static bool IsHeadless();
  static bool IsFocused();
  static void Quit();
};

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  static void SetSize(int width, int height);
};

}  // namespace engine
