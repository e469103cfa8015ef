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

namespace {
// Generations a new table starts from: above every one an earlier engine handed out, so an id
// kept from that engine (in a static, say) never names an object of this one.
uint32_t gGenerationFloor = 1;
}  // namespace

ObjectTable* ObjectTable::current_ = nullptr;

ObjectTable::ObjectTable() {
  assert(current_ == nullptr && "one object table at a time");
  // Room for a big level up front: the pages are only touched as slots are handed out, and the
  // table is not copied into a twice larger one (holding both) while a level builds.
  slots_.reserve(1u << 16);
  slots_.emplace_back();  // slot 0 stays empty so a default id never resolves
  highestGeneration_ = gGenerationFloor;
  current_ = this;
}

ObjectTable::~ObjectTable() {
  gGenerationFloor = highestGeneration_ + 1 == 0 ? 1 : highestGeneration_ + 1;
  if (current_ == this) current_ = nullptr;
  // Objects still alive here were reported by the engine; their memory stays theirs.
  if (LiveObjects().empty())
    for (char* slab : slabs_) ::operator delete(slab);
}

void* ObjectTable::Take(std::size_t size) {
  std::size_t steps = (size + kStep - 1) / kStep;
  if (FreeBlock*& head = freeBlocks_[steps - 1]) {
    FreeBlock* b = head;
    head = b->next;
    return b;
  }
  std::size_t bytes = steps * kStep;
  if (static_cast<std::size_t>(end_ - next_) < bytes) {
    next_ = static_cast<char*>(::operator new(kSlabBytes));
    end_ = next_ + kSlabBytes;
    slabs_.push_back(next_);
  }
  void* p = next_;
  next_ += bytes;
  return p;
}

void ObjectTable::Give(void* p, std::size_t size) {
  FreeBlock*& head = freeBlocks_[(size + kStep - 1) / kStep - 1];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = head;
  head = b;
}

#if ENGINE_OBJECT_POOL
void* Object::operator new(std::size_t size) {
  ObjectTable* t = ObjectTable::current_;
  if (!t || size == 0 || size > ObjectTable::kLargest) return ::operator new(size);
  return t->Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > ObjectTable::kLargest) return ::operator delete(p);
  // Freed after its engine shut down (it was reported as a leak): the block stays with the
  // slab that engine kept.
  if (ObjectTable* t = ObjectTable::current_) t->Give(p, size);
}
#else
void* Object::operator new(std::size_t size) { return ::operator new(size); }
// Unsized: clang builds without sized deallocation unless asked for it.
void Object::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

ObjectId ObjectTable::Register(Object* object) {
  ObjectTable* t = current_;
  // Made with no engine running (a component read as plain data, a type's field list): it
  // has no slot, and no Ref ever finds it.
  if (!t) return {};
  auto& slots = t->slots_;
  uint32_t index;
  if (t->freeHead_ != 0) {
    index = t->freeHead_;
    t->freeHead_ = slots[index].nextFree;
    --t->freeCount_;
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
    slots.back().generation = gGenerationFloor;
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectTable::Unregister(ObjectId id) {
  ObjectTable* t = current_;
  if (!t) return;
  auto& slots = t->slots_;
  if (id.slot == 0 || id.slot >= slots.size()) return;
  Slot& s = slots[id.slot];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;
  if (s.generation > t->highestGeneration_) t->highestGeneration_ = s.generation;
  s.nextFree = t->freeHead_;
  t->freeHead_ = id.slot;
  ++t->freeCount_;
}

size_t ObjectTable::LiveCount() {
  const ObjectTable* t = current_;
  return t ? t->slots_.size() - 1 - t->freeCount_ : 0;
}

std::vector<Object*> ObjectTable::LiveObjects() const {
  std::vector<Object*> live;
  for (const Slot& s : slots_)
    if (s.object) live.push_back(s.object);
  return live;
}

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
