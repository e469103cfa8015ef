// Every shipped screen file names each of its screen's widgets once: a second object of the same
// name and kind would silently take the link (the first found wins).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetLoader.h"
#include "engine/host/HeadlessHost.h"
#include "engine/ui/WidgetLinker.h"
#include "game/foundation/EnumUtil.h"
#include "game/ui/framework/UIBase.h"
#include "game/ui/framework/UICache.h"
#include "game/ui/framework/UIType.h"
#include "game/ui/framework/UIViewBase.h"

namespace {

// Counts, for each widget field, the objects under the owner that would match it.
class MatchCounter : public engine::WidgetVisitor {
 public:
  // Keeps a reference, so the object searched must outlive the counter.
  explicit MatchCounter(engine::GameObject& root) : root_(root) {}
  // Called through the owner's Widgets() with a field and its slot. A wrong count is recorded, not
  // asserted, so one pass over an owner gathers its faults in one list.
  void Visit(std::string_view field, const engine::WidgetSlot& slot) override {
    std::string name = engine::WidgetObjectName(field, game::UIBase::kWidgetPrefix, "");
    int matches = 0;
    // The callback returns true after a match too, so the walk goes on and a second object is
    // counted.
    root_.Walk(true, [&](const engine::GameObject& g) {
      // The name alone is not enough: the slot must also find its own kind on the object. The cast
      // is needed because Walk hands out const objects.
      if (g.GetName() == name && slot.find(const_cast<engine::GameObject&>(g))) ++matches;
      return true;
    });
    // Both ends are faults: 0 means the field would stay unlinked, 2 or more that the link is
    // ambiguous.
    if (matches != 1) faults.push_back(std::string(field) + " matches " + std::to_string(matches) + " objects");
  }
  std::vector<std::string> faults;

 private:
  engine::GameObject& root_;
};

TEST(ScreenWidgets, EachWidgetOfEveryScreenFileMatchesOneObject) {
  engine::EngineConfig config;
  config.assetsDir = std::string(RUNNER_SOURCE_DIR) + "/assets";
  config.dataDir = ::testing::TempDir() + "/screen-widgets";
  engine::HeadlessHost host(config);
  auto& loader = host.GetEngine().System<engine::AssetLoader>();
  for (game::UIType type : game::EnumUtil::Values<game::UIType>()) {
    std::string address = game::UICache::kAddressPrefix + game::EnumUtil::GetName(type) + game::UICache::kAddressSuffix;
    // Puts the screen's address into any failure below, since the loop runs the same checks for
    // each type.
    SCOPED_TRACE(address);
    engine::GameObject* root = loader.InstantiateNow(address);
    ASSERT_NE(root, nullptr);
    std::vector<engine::WidgetOwner*> owners;
    for (auto* ui : root->GetComponentsInChildren<game::UIBase>(true)) owners.push_back(ui);
    for (auto* view : root->GetComponentsInChildren<game::UIViewBase>(true)) owners.push_back(view);
    // Without an owner the loop below would check nothing and the test would pass on an empty
    // screen.
    ASSERT_FALSE(owners.empty());
    for (engine::WidgetOwner* owner : owners) {
      // A widget owner is not itself typed as a component, so this casts sideways to reach its
      // object. The search then starts at the owner's own object, not at the screen's root.
      auto* component = dynamic_cast<engine::Component*>(owner);
      MatchCounter counter(component->GetGameObject());
      owner->Widgets(counter);
      EXPECT_TRUE(counter.faults.empty()) << ::testing::PrintToString(counter.faults);
    }
  }
}

}  // namespace
