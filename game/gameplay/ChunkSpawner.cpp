#include "game/gameplay/ChunkSpawner.h"

#include <algorithm>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/gameplay/RunnerChunk.h"

namespace game {

void ChunkSpawner::Awake() {
  initialSpawnCount = std::max(initialSpawnCount, static_cast<int>(chunks.size()));
  mBaseSpeed = movingSpeed;
  if (initialSpawnCount < 1 || chunks.empty()) return;
  auto& loader = engine::Engine::Current().System<engine::AssetLoader>();
  engine::Transform* parent = GetTransform().Parent();
  const float worldZ = GetTransform().Position().z;
  const int last = initialSpawnCount - 1;
  size_t k = 0;
  // A template that did not load or did not fit in the level's budget fails again every time:
  // it is told once and left out, and the road stops once no template is left.
  std::vector<bool> failed(chunks.size(), false);
  size_t failures = 0;
  for (int i = 0; i < initialSpawnCount && failures < chunks.size(); ++i, k = (k + 1) % chunks.size()) {
    if (failed[k]) continue;
    // By address, so the template's own nested prefabs are settled too (a scene counts as loaded
    // while those of the prefabs it names may still be on their way).
    engine::GameObject* chunk = chunks[k].address.empty() ? nullptr : loader.InstantiateNow(chunks[k].address, parent);
    if (!chunk) {
      engine::Log::Error("road", "chunk template ", k, " ('", chunks[k].address, "') of '", GetName(),
                         "' did not load or does not fit in the level; the road has gaps where it goes");
      failed[k] = true;
      ++failures;
      continue;
    }
    chunk->SetActive(true);
    RunnerChunk* runner = chunk->GetComponent<RunnerChunk>();
    if (!runner) runner = chunk->AddComponent<RunnerChunk>();
    runner->spawner = this;
    const float fi = static_cast<float>(i);
    glm::vec3 local{0.0f, 0.0f, worldZ};
    switch (axis) {
      case SpawnAxis::XPositive:
        mSpawnOffset = i == last && i > 0 ? (1 - fi) * chunkSize - mEndChunkSize : -fi * chunkSize;
        local.x = mSpawnOffset;
        moveDirection = {1, 0, 0};
        break;
      case SpawnAxis::XNegative:
        mSpawnOffset = i == last && i > 0 ? (fi - 1) * chunkSize + mEndChunkSize : fi * chunkSize;
        local.x = mSpawnOffset;
        moveDirection = {-1, 0, 0};
        break;
      // Along z as along x, so that a road laid out on z also slides on z and reaches its hide zone.
      case SpawnAxis::ZPositive:
        mSpawnOffset = i == last && i > 0 ? (1 - fi) * chunkSize - mEndChunkSize : -fi * chunkSize;
        local = {0.0f, 0.0f, worldZ + mSpawnOffset};
        moveDirection = {0, 0, 1};
        break;
      case SpawnAxis::ZNegative:
        mSpawnOffset = i == last && i > 0 ? (fi - 1) * chunkSize + mEndChunkSize : fi * chunkSize;
        local = {0.0f, 0.0f, worldZ + mSpawnOffset};
        moveDirection = {0, 0, -1};
        break;
    }
    chunk->GetTransform().SetLocalPosition(local);
    mLastChunk = chunk;
    mSpawned.emplace_back(chunk);
  }
}

void ChunkSpawner::HideChunk(engine::GameObject& chunk) { chunk.SetActive(false); }

ENGINE_REGISTER_COMPONENT(ChunkSpawner);

}  // namespace game
