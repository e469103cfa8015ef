#pragma once
// Base of everything a Ref can point at. Each live object holds a slot in the object
// table; destroying it bumps the slot's generation, so every Ref to it reads empty at once.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  // False from the moment Destroy is called, even while the memory is still held.
  bool IsAlive() const { return !destroyed_; }

  // Destroys a game object (with its children) or a single component. Safe to call twice.
  static void Destroy(Object* object);

  // Objects come from the engine's own blocks, made and freed on the main thread as objects
  // are: a level's thousands of game objects, transforms and components cost neither the
  // heap's search nor its headers. (Sanitizer builds use the heap, which checks each one.)
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

 protected:
  // Marks the object dead and detaches its id; the owner frees the memory later.
  void MarkDestroyed();
  virtual void OnDestroyRequested() {}

 private:
  ObjectId id_;
  bool destroyed_ = false;
};

// The table from slots to live objects. Main thread only.
class ObjectTable {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  static Object* Resolve(ObjectId id) {
    const auto& slots = Slots();
    if (id.slot >= slots.size()) return nullptr;
    const Slot& s = slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // free slots chain through themselves: freeing many costs no memory
  };
  struct FreeList {
    uint32_t head = 0;  // 0: none (slot 0 is never handed out)
    size_t count = 0;
  };
  static std::vector<Slot>& Slots();
  static FreeList& Free();
};

}  // namespace engine
