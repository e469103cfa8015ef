#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/Mesh.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/BuildInfo.h"
#include "engine/render/MeshData.h"

namespace fs = std::filesystem;

// Every shipped model closes around its inside, all its faces turned one way, so the opaque pass
// may skip its hidden faces; only the cloth sheets are drawn from both sides.
TEST(ShippedModels, CloseAroundTheirInsideButTheCloths) {
  const std::set<std::string> twoSided = {"Art/Meshes/Cape.mesh", "Art/Meshes/Cloak.mesh"};
  engine::EngineConfig config;
  config.assetsDir = engine::build::kAssetsDir;
  config.dataDir = testing::TempDir() + "/shipped-models-data";
  config.seed = 1;
  engine::HeadlessHost host{config};
  auto& loader = host.GetEngine().System<engine::AssetLoader>();
  int models = 0;
  for (const auto& entry : fs::recursive_directory_iterator(config.assetsDir)) {
    if (entry.path().extension() != ".mesh") continue;
    const std::string address = fs::relative(entry.path(), config.assetsDir).generic_string();
    auto mesh = loader.LoadNow<engine::Mesh>(address);
    ASSERT_TRUE(mesh) << address;
    ++models;
    const engine::Winding winding = engine::OutsideWinding(*engine::MeshDataFor(mesh));
    if (twoSided.count(address))
      EXPECT_EQ(winding, engine::Winding::Open) << address << " is a sheet: both its sides show";
    else
      EXPECT_NE(winding, engine::Winding::Open) << address;
  }
  EXPECT_GT(models, 0) << "no models under " << config.assetsDir;
}
