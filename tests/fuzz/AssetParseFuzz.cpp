// One asset kind's parser on raw bytes (meshes, audio headers, textures, data assets), chosen
// by the build's file extension (RUNNER_FUZZ_EXT), then loaded for real through the loader.
#include "FuzzSupport.h"
#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Asset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto& host = fuzz::Host("parse");
  auto& loader = host.GetEngine().System<engine::AssetLoader>();
  const std::string address = std::string("Fuzz/input") + RUNNER_FUZZ_EXT;
  loader.Evict(address);
  fuzz::WriteFile(fuzz::AssetsDirOf(host) + "/" + address, data, size);
  loader.LoadNow<engine::Asset>(address);
  host.RunFrames(1);
  return 0;
}
