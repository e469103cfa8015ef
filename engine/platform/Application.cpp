#include "engine/platform/Application.h"

#include <cassert>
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      dir = std::string(xdg) + "/runner-kit";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      dir = std::string(home) + "/.local/share/runner-kit";
    } else {
      dir = "runner-data";
    }
  }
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

int Screen::Width() { return ApplicationState::Current().screenWidth; }
int Screen::Height() { return ApplicationState::Current().screenHeight; }
float Screen::Dpi() { return ApplicationState::Current().dpi; }
void Screen::SetSize(int width, int height) {
  auto& app = ApplicationState::Current();
  app.screenWidth = width;
  app.screenHeight = height;
}

}  // namespace engine
