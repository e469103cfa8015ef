#include "engine/core/Object.h"

#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECT_POOL 0
#endif
#endif
#ifndef ENGINE_OBJECT_POOL
#define ENGINE_OBJECT_POOL 1
#endif

namespace engine {

#if ENGINE_OBJECT_POOL
namespace {

// Blocks in steps of 16 bytes, cut one after another from 64 KB slabs (what is built together
// lies together) and kept on a free list per size once freed, for the next level's objects.
// Slabs are never handed back: a game keeps making the same kinds of object. Plain data with
// no destructor, so objects freed during static destruction still find it.
struct ObjectBlocks {
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kLargest = 1024;  // larger objects come from the heap
  static constexpr std::size_t kSlabBytes = 64 * 1024;
  struct FreeBlock {
    FreeBlock* next;
  };
  FreeBlock* free[kLargest / kStep] = {};
  char* next = nullptr;
  char* end = nullptr;

  void* Take(std::size_t size) {
    std::size_t steps = (size + kStep - 1) / kStep;
    if (FreeBlock*& head = free[steps - 1]) {
      FreeBlock* b = head;
      head = b->next;
      return b;
    }
    std::size_t bytes = steps * kStep;
    if (static_cast<std::size_t>(end - next) < bytes) {
      next = static_cast<char*>(::operator new(kSlabBytes));
      end = next + kSlabBytes;
    }
    void* p = next;
    next += bytes;
    return p;
  }
  void Give(void* p, std::size_t size) {
    FreeBlock*& head = free[(size + kStep - 1) / kStep - 1];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = head;
    head = b;
  }
};
constinit ObjectBlocks gBlocks;

}  // namespace

void* Object::operator new(std::size_t size) {
  if (size == 0 || size > ObjectBlocks::kLargest) return ::operator new(size);
  return gBlocks.Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > ObjectBlocks::kLargest) return ::operator delete(p);
  gBlocks.Give(p, size);
}
#else
void* Object::operator new(std::size_t size) { return ::operator new(size); }
// Unsized: clang builds without sized deallocation unless asked for it.
void Object::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
  // Room for a big level up front: the pages are only touched as slots are handed out, and the
  // table is not copied into a twice larger one (holding both) while a level builds.
  static std::vector<Slot> slots = [] {
    std::vector<Slot> s;
    s.reserve(1u << 16);
    s.emplace_back();  // slot 0 stays empty so a default id never resolves
    return s;
  }();
  return slots;
}

ObjectTable::FreeList& ObjectTable::Free() {
  static FreeList free;
  return free;
}

ObjectId ObjectTable::Register(Object* object) {
  auto& slots = Slots();
  FreeList& free = Free();
  uint32_t index;
  if (free.head != 0) {
    index = free.head;
    free.head = slots[index].nextFree;
    --free.count;
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
  auto& slots = Slots();
  if (id.slot == 0 || id.slot >= slots.size()) return;
  Slot& s = slots[id.slot];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  FreeList& free = Free();
  s.nextFree = free.head;
  free.head = id.slot;
  ++free.count;
}

size_t ObjectTable::LiveCount() { return Slots().size() - 1 - Free().count; }

Object::Object() : id_(ObjectTable::Register(this)) {}

Object::~Object() {
  if (!destroyed_) ObjectTable::Unregister(id_);
}

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  ObjectTable::Unregister(id_);
}

void Object::Destroy(Object* object) {
  if (object == nullptr || !object->IsAlive()) return;
  object->OnDestroyRequested();
}

}  // namespace engine
