/*
 * Records supplier-made objects as issued before the caller sees them, and keeps the per-key
 * queues that Take and PutBack share.
 */
#include "game/services/BufferPool.h"

#include <algorithm>

namespace game {

void BufferPool::Create(BufferPoolDelegate& supplier, const std::string& key,
                        std::function<void(engine::GameObject*)> callback) {
  supplier.CreateForKey(key, [key, callback = std::move(callback)](engine::GameObject* made) {
    if (made) Store(key, made, mIssuedObjects);
    if (callback) callback(made);
  });
}

// Drops the handles only; the objects themselves are not destroyed.
void BufferPool::ClearKey(const std::string& key) {
  if (auto it = mIdleObjects.find(key); it != mIdleObjects.end()) it->second.clear();
  if (auto it = mIssuedObjects.find(key); it != mIssuedObjects.end()) it->second.clear();
}

void BufferPool::Store(const std::string& key, engine::Object* object, std::map<std::string, Queue>& table) {
  Queue& queue = table[key];
  engine::Ref<engine::Object> ref(object);
  // An object already queued keeps its place, so putting it back twice cannot hand it out twice.
  if (std::find(queue.begin(), queue.end(), ref) != queue.end()) return;
  queue.push_back(ref);
}

}  // namespace game
