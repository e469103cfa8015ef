#pragma once
// The road: lays its chunk templates out once, in turn, when the level is created; the chunks
// then slide by themselves while a run is going (RunnerChunk). PlayerCtrl writes movingSpeed.
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Fields.h"
#include "game/foundation/BaseComponent.h"
#include "game/gameplay/SpawnAxis.h"

namespace game {

class ChunkSpawner : public BaseComponent {
  ENGINE_COMPONENT(ChunkSpawner)

 public:
  void Fields(engine::FieldVisitor& v) override {
    v("chunks", chunks);
    v("initialSpawnCount", initialSpawnCount);
    v("destoryZone", destoryZone);
    v("axis", axis);
    v("movingSpeed", movingSpeed);
    v("chunkSize", chunkSize);
    v("mEndChunkSize", mEndChunkSize);
  }

  std::vector<engine::AssetRef<engine::Prefab>> chunks;
  int initialSpawnCount = 0;
  float destoryZone = 0;
  SpawnAxis axis = SpawnAxis::XNegative;
  glm::vec3 moveDirection{0.0f};
  float movingSpeed = 0;
  float chunkSize = 0;
  float mEndChunkSize = 0;
  float mSpawnOffset = 0;
  engine::Ref<engine::GameObject> mLastChunk;

  float BaseSpeed() const { return mBaseSpeed; }
  void HideChunk(engine::GameObject& chunk);
  // The chunks laid out, in order.
  const std::vector<engine::Ref<engine::GameObject>>& Spawned() const { return mSpawned; }

 protected:
  void Awake() override;

 private:
  float mBaseSpeed = 0;
  std::vector<engine::Ref<engine::GameObject>> mSpawned;
};

}  // namespace game
