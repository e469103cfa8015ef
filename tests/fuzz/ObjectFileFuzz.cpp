// Prefab, scene and screen files through the loader, instantiation and a few frames.
// The extension comes from the build (RUNNER_FUZZ_EXT): one target per kind, one corpus each.
#include "FuzzSupport.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = fuzz::Host("objects");
  auto& engine = host.GetEngine();
  auto& loader = engine.System<engine::AssetLoader>();
  static int n = 0;
  // A fresh address every time: the loader caches by address for the life of the process.
  const std::string address = "Fuzz/input" + std::to_string(n++ % 2) + RUNNER_FUZZ_EXT;
  loader.Evict(address);
  fuzz::WriteFile(fuzz::AssetsDirOf(host) + "/" + address, data, size);
  if (std::string(RUNNER_FUZZ_EXT) == ".scene") {
    loader.LoadScene(address);
    host.RunFrames(3);
  } else if (engine::GameObject* root = loader.InstantiateNow(address)) {
    host.RunFrames(2);
    engine::Object::Destroy(root);
    host.RunFrames(1);
  }
  return 0;
}
