#include "engine/core/Object.h"

#include <cassert>

namespace engine {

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
