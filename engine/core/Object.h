#pragma once
// Base of everything a Ref can point at. Each live object holds a slot in its engine's object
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

  // Objects come from their engine's own blocks, made and freed on the main thread as objects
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

// The table from slots to live objects, and the blocks objects are made from: one per engine,
// owned by it. The static calls reach the running engine's table. Main thread only.
class ObjectTable {
 public:
  ObjectTable();
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  // Null for a dead id, and for every id once no engine runs.
  static Object* Resolve(ObjectId id) {
    const ObjectTable* t = current_;
    if (!t || id.slot >= t->slots_.size()) return nullptr;
    const Slot& s = t->slots_[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
  }
  static size_t LiveCount();

  // The objects still registered, in slot order.
  std::vector<Object*> LiveObjects() const;

  void* Take(std::size_t size);
  void Give(void* p, std::size_t size);
  static ObjectTable* Current() { return current_; }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // free slots chain through themselves: freeing many costs no memory
  };
  static ObjectTable* current_;
  std::vector<Slot> slots_;
  uint32_t freeHead_ = 0;  // 0: none (slot 0 is never handed out)
  size_t freeCount_ = 0;
  uint32_t highestGeneration_ = 1;

  // Blocks in steps of 16 bytes, cut one after another from 64 KB slabs (what is built together
  // lies together) and kept on a free list per size once freed, for the next level's objects.
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kLargest = 1024;  // larger objects come from the heap
  static constexpr std::size_t kSlabBytes = 64 * 1024;
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* freeBlocks_[kLargest / kStep] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::vector<char*> slabs_;
  friend class Object;
};

}  // namespace engine
