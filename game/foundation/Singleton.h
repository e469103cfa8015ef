#pragma once
// Base of managers that are plain objects, created on first use with their default constructor.
// OnInit runs once on the new object before Instance() hands it out.
#include <memory>
#include <mutex>

namespace game {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  static T& Instance() {
    if (T* live = instance_.get()) return *live;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!instance_) {
      // Stored before OnInit so that a call back into Instance() from OnInit finds it rather
      // than building a second one.
      instance_ = std::make_unique<T>();
      static_cast<Singleton&>(*instance_).OnInit();
    }
    return *instance_;
  }

  // Drops the instance; the next Instance() builds a fresh one.
  static void ReleaseInstance() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    instance_.reset();
  }

 protected:
  Singleton() = default;
  virtual void OnInit() {}

 private:
  static inline std::unique_ptr<T> instance_;
  static inline std::recursive_mutex lock_;
};

}  // namespace game
