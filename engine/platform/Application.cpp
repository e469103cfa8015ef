/*
 * Picks the data folder and turns window size, widest shape and platform insets into the game's
 * viewport and safe area. The static fronts hold nothing themselves: they go through the one
 * ApplicationState given to SetCurrent, which must therefore be set before they read it. A new
 * window size or aspect limit refits the viewport at once, while insets stay in window pixels and
 * are converted on each read, so these settings may arrive in any order.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"

namespace engine {

ApplicationState* ApplicationState::current_ = nullptr;

ApplicationState& ApplicationState::Current() {
  assert(current_ && "no engine running");
  return *current_;
}

void ApplicationState::ResolveDataDir(const std::string& explicitDir, const std::string& platformDefault) {
  std::string dir = explicitDir;
  if (dir.empty())
    if (const char* env = std::getenv("RUNNER_DATA_DIR"); env && *env) dir = env;
  if (dir.empty()) dir = platformDefault;
  if (dir.empty()) {
    // A variable set to an empty string counts as unset, as above. With neither of these two, the
    // folder is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::string(xdg) + "/runner-kit";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::string(home) + "/.local/share/runner-kit";
    } else {
      dir = "runner-data";
    }
  }
  // With an error code the call reports failure instead of throwing: it is logged, and the path is
  // still kept as the data folder.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::Error("platform", "cannot create data folder '", dir, "': ", ec.message());
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  dataDir_ = dir;
}

const std::string& Application::PersistentDataPath() { return ApplicationState::Current().DataDir(); }
std::string Application::Version() { return build::kVersion; }
bool Application::IsHeadless() { return ApplicationState::Current().headless; }
bool Application::IsFocused() { return ApplicationState::Current().focused; }
void Application::Quit() { ApplicationState::Current().RequestQuit(); }

ScreenRect FitGameViewport(int windowWidth, int windowHeight, float maxAspect) {
  ScreenRect r{0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
  // Without height the column would round to 0 pixels and the width collapse to 1, so the
  // rectangle is returned as it is.
  if (maxAspect <= 0 || r.height == 0) return r;
  // A 1200 x 1000 window at 0.5 gives a column 500 wide starting at x = 350.
  int widest = static_cast<int>(std::lround(static_cast<float>(r.height) * maxAspect));
  if (r.width > widest) {
    r.x = (r.width - widest) / 2;
    r.width = std::max(widest, 1);
  }
  return r;
}

ScreenInsets InsetsInViewport(const ScreenInsets& w, int windowWidth, int windowHeight, const ScreenRect& v) {
  // The side bar or gap uses up an inset first: behind a 350 pixel bar, an inset of 400 reaches 50
  // into the viewport and one of 100 reaches 0.
  auto reach = [](int inset, int gap) { return std::max(0, inset - gap); };
  return {reach(w.top, windowHeight - (v.y + v.height)), reach(w.right, windowWidth - (v.x + v.width)),
          reach(w.bottom, v.y), reach(w.left, v.x)};
}

namespace {

void RefitViewport(ApplicationState& app) {
  app.viewport = FitGameViewport(app.windowWidth, app.windowHeight, app.maxAspect);
  app.screenWidth = app.viewport.width;
  app.screenHeight = app.viewport.height;
}

}  // namespace

int Screen::Width() { return ApplicationState::Current().screenWidth; }
int Screen::Height() { return ApplicationState::Current().screenHeight; }
float Screen::Dpi() { return ApplicationState::Current().dpi; }
void Screen::SetSize(int windowWidth, int windowHeight) {
  auto& app = ApplicationState::Current();
  app.windowWidth = windowWidth;
  app.windowHeight = windowHeight;
  RefitViewport(app);
}
int Screen::WindowWidth() { return ApplicationState::Current().windowWidth; }
int Screen::WindowHeight() { return ApplicationState::Current().windowHeight; }
ScreenRect Screen::GameViewport() { return ApplicationState::Current().viewport; }
void Screen::SetMaxAspect(float maxAspect) {
  auto& app = ApplicationState::Current();
  // A negative limit becomes 0, which means no limit.
  app.maxAspect = std::max(maxAspect, 0.0f);
  RefitViewport(app);
}
void Screen::SetSafeAreaInsets(const ScreenInsets& windowInsets) {
  ScreenInsets clean{std::max(windowInsets.top, 0), std::max(windowInsets.right, 0), std::max(windowInsets.bottom, 0),
                     std::max(windowInsets.left, 0)};
  ApplicationState::Current().windowInsets = clean;
}
ScreenInsets Screen::SafeAreaInsets() {
  const auto& app = ApplicationState::Current();
  return InsetsInViewport(app.windowInsets, app.windowWidth, app.windowHeight, app.viewport);
}
ScreenRect Screen::SafeArea() {
  const auto& app = ApplicationState::Current();
  ScreenInsets i = SafeAreaInsets();
  // Insets that meet in the middle leave a line, never a negative rectangle.
  int w = std::max(app.screenWidth - i.left - i.right, 0);
  int h = std::max(app.screenHeight - i.top - i.bottom, 0);
  // The corner is held inside the screen too: at width 500, a left inset of 600 gives x = 500 and
  // width 0.
  return {std::min(i.left, app.screenWidth), std::min(i.bottom, app.screenHeight), w, h};
}

}  // namespace engine
