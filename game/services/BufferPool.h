#pragma once
// A keyed pool shared by the whole game: idle objects per key, handed out first in first out;
// new ones come from a supplier. Objects are engine objects (scene objects or components),
// held by handle, so one destroyed meanwhile reads as nothing rather than dangling.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/Singleton.h"

namespace game {

class BufferPoolDelegate {
 public:
  virtual ~BufferPoolDelegate() = default;
  // Makes a new object for `key` and calls `done` with it (or with nothing on failure).
  virtual void CreateForKey(const std::string& key, std::function<void(engine::GameObject*)> done) = 0;
};

class BufferPool : public Singleton<BufferPool> {
 public:
  using Queue = std::deque<engine::Ref<engine::Object>>;
  static inline std::map<std::string, Queue> mIdleObjects;
  static inline std::map<std::string, Queue> mIssuedObjects;

  template <class T>
  void Take(const std::string& key, const std::function<void(T*)>& onTaken, const std::function<void()>& onEmpty) {
    auto it = mIdleObjects.find(key);
    if (it != mIdleObjects.end() && !it->second.empty()) {
      engine::Ref<engine::Object> head = it->second.front();
      it->second.pop_front();
      Store(key, head.Get(), mIssuedObjects);
      if (onTaken) onTaken(dynamic_cast<T*>(head.Get()));
      return;
    }
    if (onEmpty) onEmpty();
  }
  void Create(BufferPoolDelegate& supplier, const std::string& key,
              std::function<void(engine::GameObject*)> callback = {});
  void PutBack(const std::string& key, engine::Object* object) { Store(key, object, mIdleObjects); }
  void ClearKey(const std::string& key);
  static void Store(const std::string& key, engine::Object* object, std::map<std::string, Queue>& table);
};

}  // namespace game
