#pragma once
// The application as the game sees it: data folder, version, quitting, screen size, focus.
#include <string>

#include "engine/platform/FileUtil.h"

namespace engine {

// Pixels of the drawable, origin bottom-left.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// How far in from each edge buttons and counters must stay (notches, rounded corners, home bars).
struct ScreenInsets {
  int top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const ScreenInsets&) const = default;
};

// The game's area inside a window of `windowWidth` x `windowHeight`: the whole window, or, when
// the window is wider than `maxAspect` (width / height; 0: no limit), a centred column of that
// shape with the sides left to the host.
ScreenRect FitGameViewport(int windowWidth, int windowHeight, float maxAspect);
// Window insets as seen from inside `viewport`: what of each inset reaches into the game's area.
ScreenInsets InsetsInViewport(const ScreenInsets& window, int windowWidth, int windowHeight, const ScreenRect& viewport);

class ApplicationState {
 public:
  // Data folder from, in order: `explicitDir` (the --data-dir flag), RUNNER_DATA_DIR,
  // `platformDefault` (the host's own, e.g. SDL's pref path), $XDG_DATA_HOME/runner-kit,
  // ~/.local/share/runner-kit. The folder is created if missing.
  void ResolveDataDir(const std::string& explicitDir, const std::string& platformDefault = {});
  const std::string& DataDir() const { return dataDir_; }
  // Locks the data folder for this process; false when another process has it (nothing in it
  // may then be written: the caller stops with a message).
  bool LockDataDir() { return dataDirInUse_ = !dataDirLock_.Acquire(dataDir_), !dataDirInUse_; }
  bool DataDirInUse() const { return dataDirInUse_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // The game's viewport size (what Screen::Width and Height report) and where it lies in the window.
  int screenWidth = 540;
  int screenHeight = 960;
  int windowWidth = 540;
  int windowHeight = 960;
  ScreenRect viewport{0, 0, 540, 960};
  float maxAspect = 0;
  ScreenInsets windowInsets;  // as the platform gave them, window pixels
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
  DataFolderLock dataDirLock_;
  bool dataDirInUse_ = false;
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

// The screen as the game lays itself out on it. Width and Height are the game's viewport: the
// whole window, or the letterboxed column of it when the window is too wide for the game's shape.
// Every pixel position the engine hands the game (touches, UI, cameras) counts from the
// viewport's bottom-left corner.
class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  // The window's drawable size; the viewport is fitted into it.
  static void SetSize(int windowWidth, int windowHeight);
  static int WindowWidth();
  static int WindowHeight();
  // The game's viewport in window pixels.
  static ScreenRect GameViewport();
  // The widest shape (width / height) the game is laid out for; a wider window gets side bars.
  // 0 (the default) lets the viewport fill any window.
  static void SetMaxAspect(float maxAspect);
  // Insets the platform reports (notch, rounded corners), in window pixels.
  static void SetSafeAreaInsets(const ScreenInsets& windowInsets);
  // The insets inside the game's viewport, and the rectangle they leave (viewport pixels).
  static ScreenInsets SafeAreaInsets();
  static ScreenRect SafeArea();
};

}  // namespace engine
