#pragma once
// Base of managers that are plain objects, one per running engine, created on first use with
// their default constructor. OnInit runs once on the new object before Instance() hands it out.
// The engine drops them as it shuts down, so the next engine starts with fresh ones.
#include <mutex>

#include "engine/core/Engine.h"

namespace game {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& Instance() {
    engine::Engine& e = engine::Engine::Current();
    if (T* live = e.FindLocal<T>()) return *live;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (T* live = e.FindLocal<T>()) return *live;
    // Stored before OnInit so that a call back into Instance() from OnInit finds it rather
    // than building a second one.
    T& made = e.EmplaceLocal<T>();
    static_cast<Singleton&>(made).OnInit();
    return made;
  }

  // Drops the running engine's instance; the next Instance() builds a fresh one.
  static void ReleaseInstance() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->DropLocal<T>();
  }

 protected:
  Singleton() = default;
  virtual void OnInit() {}

 private:
  static inline std::recursive_mutex lock_;
};

}  // namespace game
