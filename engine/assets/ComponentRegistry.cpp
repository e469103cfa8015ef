/*
 * Keeps component types in one list that both lookups scan from the front, by name or by C++ type;
 * a second registration of a name is logged and refused.
 */
#include "engine/assets/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

bool ComponentRegistry::Add(Entry e) {
  if (Find(e.name)) {
    Log::Error("assets", "component type '", e.name, "' registered twice");
    return false;
  }
  // Growing the vector can move its entries, so a pointer from Find holds only until the next Add.
  entries_.push_back(std::move(e));
  return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
  for (const auto& e : entries_)
    if (e.type == type) return &e;
  return nullptr;
}

}  // namespace engine
