// The running game on fuzzed files: the input holds one text per file the build names
// (RUNNER_FUZZ_FILES, ',' between addresses), split by lines of "----"; they replace the shipped
// ones in a scratch copy of the assets, a fresh engine boots the start scene, and the start
// screen and a run are played for RUNNER_FUZZ_PLAY_FRAMES frames: taps on START, steering drags.
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/input/Input.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Files() {
  std::vector<std::string> files;
  std::string_view all = RUNNER_FUZZ_FILES;
  while (!all.empty()) {
    size_t cut = all.find(',');
    files.emplace_back(all.substr(0, cut));
    all = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
  }
  return files;
}

// Links to every entry of `from` inside the real folder `to`.
void LinkChildren(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    if (!fs::exists(fs::symlink_status(to / e.path().filename())))
      fs::create_symlink(e.path(), to / e.path().filename());
}

// A copy of the shipped assets made of links, in which the folders on the way to each fuzzed file
// are real, so a fuzzed file never reaches a shipped one.
const std::string& AssetsDir() {
  static std::string dir = [] {
    std::string d = fuzz::ScratchDir("game-files-assets");
    LinkChildren(engine::build::kAssetsDir, d);
    for (const auto& file : Files()) {
      fs::path shipped = engine::build::kAssetsDir, scratch = d;
      fs::path parent = fs::path(file).parent_path();
      for (const auto& part : parent) {
        shipped /= part;
        scratch /= part;
        if (fs::is_symlink(scratch)) {
          fs::remove(scratch);
          LinkChildren(shipped, scratch);
        }
      }
    }
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string& assets = AssetsDir();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const auto& file : Files()) {
    size_t cut = rest.find("\n----\n");
    std::string_view part = rest.substr(0, cut);
    fs::remove(assets + "/" + file);
    fuzz::WriteFile(assets + "/" + file, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 6);
  }
  static const std::string dataDir = fuzz::ScratchDir("game-files-data");
  fs::remove_all(dataDir);
  fs::create_directories(dataDir);
  engine::EngineConfig c;
  c.assetsDir = assets;
  c.dataDir = dataDir;
  c.seed = 1;
  engine::HeadlessHost host(c);
  engine::Engine& e = host.GetEngine();
  e.System<engine::AssetLoader>().LoadScene("Start.scene", [](bool) {});
  auto& input = e.GetInput();
  const float w = static_cast<float>(e.App().screenWidth), h = static_cast<float>(e.App().screenHeight);
  for (int frame = 0; frame < RUNNER_FUZZ_PLAY_FRAMES; ++frame) {
    // START now and then (the button sits low in the middle), a drag across the road between.
    const int phase = frame % 60;
    if (phase == 40) input.InjectTouchDown(0, {w * 0.5f, h * 0.8f});
    if (phase == 41) input.InjectTouchUp(0, {w * 0.5f, h * 0.8f});
    if (phase == 10) input.InjectTouchDown(1, {w * 0.5f, h * 0.5f});
    if (phase == 14) input.InjectTouchMove(1, {w * ((frame / 60) % 2 ? 0.2f : 0.8f), h * 0.5f});
    if (phase == 24) input.InjectTouchUp(1, {w * 0.5f, h * 0.5f});
    host.Step();
  }
  host.NotifyQuit();
  return 0;
}
