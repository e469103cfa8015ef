/*
 * Loads files that are broken on purpose and checks the fault reported for each, then runs the
 * checker over whole folders. A table pairs each file with the full text of its first fault, and
 * one parameterised test loads the file in a host of its own and looks for that text in the
 * loader's faults and in the log. The later tests call the folder check directly and through its
 * command entry point, where the exit status and the printed report count.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestComponents.h"
#include "engine/host/AssetCheckRun.h"
#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"

using namespace engine;

namespace {

// Also serves the good folder: the checker test copies this config and replaces assetsDir.
EngineConfig BadConfig() {
  EngineConfig c;
  c.assetsDir = BadAssets();
  c.dataDir = testing::TempDir() + "/assets-tests-data";
  c.seed = 1;
  return c;
}

struct FaultCase {
  std::string address;
  std::string fault;  // the first fault, as the checker prints it
};

// A failing case prints as its file, not as the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.address; }

// Has no state of its own; it ties the test below to the table of cases.
class FileFaults : public testing::TestWithParam<FaultCase> {};

}  // namespace

// One broken file per kind of fault: the load fails with an error naming file, object path and
// field, the callback gets nothing, and nothing is left in the scene.
TEST_P(FileFaults, FailWithOneErrorAndBuildNothing) {
  const FaultCase& c = GetParam();
  HeadlessHost host(BadConfig());
  auto& loader = host.GetEngine().System<AssetLoader>();
  LogCapture log;
  // Taken after the host is built, so objects the host itself made are part of the starting count.
  size_t objectsBefore = ObjectTable::LiveCount();

  int calls = 0;
  auto check = [&](std::shared_ptr<Asset> a) {
    ++calls;
    EXPECT_FALSE(a);
  };
  bool isPrefab = c.address.ends_with(".prefab");
  if (isPrefab) {
    // Prefabs are instantiated, not just loaded, so that building is tested too. The result is
    // turned into an Asset pointer, empty or not, so that one check serves both branches.
    loader.InstantiatePrefab(c.address, [&](GameObject* go) { check(go ? std::make_shared<Asset>() : nullptr); });
  } else {
    loader.Load<Asset>(c.address, check);
  }
  host.RunFrames(2);
  EXPECT_EQ(calls, 1);
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_FALSE(loader.Faults(c.address).empty());
  // Compares the whole text, so a reworded message has to be changed in the table as well.
  EXPECT_EQ(loader.Faults(c.address).front().ToString(), c.fault);
  EXPECT_TRUE(log.Contains(LogLevel::Error, c.fault));
  EXPECT_EQ(host.GetEngine().Scenes().ActiveScene().ObjectCount(), 0u);
  host.Step();
  EXPECT_EQ(ObjectTable::LiveCount(), objectsBefore) << "no half-built objects linger";
}

// A fault reads as file, object path, field, then message. List positions count from 0: mSteps[1]
// is the second element.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileFaults,
    testing::Values(
        FaultCase{"UnknownComponent.prefab", "UnknownComponent.prefab: Coin/Body: components[0]: unknown component type 'TestFlyer'"},
        FaultCase{"UnknownField.prefab", "UnknownField.prefab: Coin/Body: TestMover.mSped: TestMover has no field 'mSped'"},
        FaultCase{"WrongType.prefab", "WrongType.prefab: Coin/Body: TestMover.mSpeed: expected a number, got a text (\"fast\")"},
        FaultCase{"WrongListElement.prefab", "WrongListElement.prefab: Coin: TestMover.mSteps[1]: expected a whole number, got a text (\"two\")"},
        FaultCase{"UnknownEnum.prefab", "UnknownEnum.prefab: Coin: TestMover.mLane: unknown value 'Centre'; expected one of Left, Middle, Right"},
        FaultCase{"DanglingRef.prefab", "DanglingRef.prefab: Coin/Body: TestMover.mTarget: no object 'Coin/Nope' in this file (paths name objects from the top of the file, e.g. \"Coin/Child\")"},
        FaultCase{"RefWithoutComponent.prefab", "RefWithoutComponent.prefab: Coin/Body: TestMover.mMarker: 'Coin/Body' has no TestMarker component"},
        FaultCase{"UnknownLayer.prefab", "UnknownLayer.prefab: Coin/Body: layer: unknown layer 'Enemies'; the layers are: Default, TransparentFX, Ignore Raycast, Water, UI, Player, Pickup"},
        FaultCase{"MissingAsset.prefab", "MissingAsset.prefab: Coin/Body: TestMover.mNotes: asset 'Data/Gone.txt' did not load: no asset at this address (no file " + BadAssets() + "/Data/Gone.txt)"},
        FaultCase{"CycleA.prefab", "CycleA.prefab: A/B: prefab: nested prefabs form a cycle: CycleA.prefab -> CycleB.prefab -> CycleA.prefab"},
        FaultCase{"BadOverride.scene", "BadOverride.scene: Road/DanglingTarget: overrides: no object 'Wheel' inside prefab 'DanglingTarget.prefab'"},
        FaultCase{"Typo.prefab", "Typo.prefab: Coin: chidren: unknown member 'chidren' (an object has name, layer, active, tag, transform, components, children, prefab, overrides)"},
        FaultCase{"RenamingOverride.scene", "RenamingOverride.scene: DanglingTarget: name: an override cannot rename an object (give the instance itself a \"name\")"},
        FaultCase{"Malformed.scene", "Malformed.scene: malformed JSON at line 4, column 5: syntax error while parsing array - unexpected '{'; expected ']'"},
        FaultCase{"BadData.asset", "BadData.asset: mCoinValue: expected a whole number, got a number (1.5)"}),
    [](const testing::TestParamInfo<FaultCase>& info) {
      // googletest allows no dot in a test name, so "CycleA.prefab" becomes "CycleA". Names must
      // also be unique: two files that differ only in their extension would clash.
      std::string name = info.param.address.substr(0, info.param.address.find('.'));
      return name;
    });

TEST(AssetChecker, ReportsEveryBrokenFileAndPassesAGoodFolder) {
  {
    // The inner block ends this host and its log capture before the good folder gets its own.
    HeadlessHost host(BadConfig());
    LogCapture quiet;
    auto report = CheckAssetFolder(host.GetEngine().System<AssetLoader>());
    std::set<std::string> files;
    // A set, so a file with several faults appears once.
    for (const auto& f : report.faults) files.insert(f.file);
    // The sets must match exactly, so a sound file reported by mistake fails too. CycleB.prefab is
    // here though it has no case above: the cycle is reported for both files in it.
    EXPECT_EQ(files, (std::set<std::string>{"BadData.asset", "BadOverride.scene", "CycleA.prefab", "CycleB.prefab",
                                            "DanglingRef.prefab", "Malformed.scene", "MissingAsset.prefab",
                                            "RefWithoutComponent.prefab", "RenamingOverride.scene", "Typo.prefab", "UnknownComponent.prefab", "UnknownEnum.prefab",
                                            "UnknownField.prefab", "UnknownLayer.prefab", "WrongListElement.prefab",
                                            "WrongType.prefab"}));
  }
  EngineConfig good = BadConfig();
  good.assetsDir = GoodAssets();
  HeadlessHost host(good);
  LogCapture quiet;
  auto report = CheckAssetFolder(host.GetEngine().System<AssetLoader>());
  // Adds one failure for each fault, so a broken file is named in the output and not merely
  // counted.
  for (const auto& f : report.faults) ADD_FAILURE() << f.ToString();
  // This number has to change when a checked file is added to the good folder or removed from it.
  EXPECT_EQ(report.filesChecked, 9);
}

// The whole check, as the runner runs it, from a program whose own components (this test
// program's TestMover and TestMarker) the fixture scenes use.
TEST(AssetChecker, RunsInAProgramWithItsOwnComponents) {
  auto run = [](const std::string& folder) {
    AssetCheckOptions options;
    options.folder = folder;
    options.program = "tool";
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int status = RunAssetCheck(options, out, err);
    // After writing, the position in the stream equals the number of bytes written, which gives
    // the size of the buffer. The rewind that follows is needed before the same stream can be
    // read.
    std::string text(static_cast<size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    // Closing a file made by tmpfile also deletes it.
    std::fclose(out);
    std::fclose(err);
    return std::make_pair(status, text);
  };
  auto [goodStatus, goodOut] = run(GoodAssets());
  EXPECT_EQ(goodStatus, 0) << goodOut;
  auto [badStatus, badOut] = run(BadAssets());
  // Status 1 stands for faults found, against 0 for the good folder.
  EXPECT_EQ(badStatus, 1);
  EXPECT_NE(badOut.find("WrongType.prefab: Coin/Body: TestMover.mSpeed: expected a number"), std::string::npos) << badOut;
}
