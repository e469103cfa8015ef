#include "engine/platform/Application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/BuildInfo.h"

namespace engine {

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

const std::string& Application::PersistentDataPath() { return Engine::Current().App().DataDir(); }
std::string Application::Version() { return build::kVersion; }
bool Application::IsHeadless() { return Engine::Current().App().headless; }
bool Application::IsFocused() { return Engine::Current().App().focused; }
void Application::Quit() { Engine::Current().App().RequestQuit(); }

int Screen::Width() { return Engine::Current().App().screenWidth; }
int Screen::Height() { return Engine::Current().App().screenHeight; }
float Screen::Dpi() { return Engine::Current().App().dpi; }
void Screen::SetSize(int width, int height) {
  auto& app = Engine::Current().App();
  app.screenWidth = width;
  app.screenHeight = height;
}

}  // namespace engine
