#pragma once
// The application as the game sees it: data folder, version, quitting, screen size, focus.
#include <string>

#include "engine/platform/FileUtil.h"

namespace engine {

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

  int screenWidth = 540;
  int screenHeight = 960;
  float dpi = 160;
  bool focused = true;
  bool headless = true;

 private:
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

class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  static void SetSize(int width, int height);
};

}  // namespace engine
