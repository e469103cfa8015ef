#pragma once
// Copies the designer fields of one component to another of the same type, mapping references
// through `remap` (so references inside a cloned tree point into the clone).
#include <functional>

namespace engine {

class Component;
class Object;

using ObjectRemap = std::function<Object*(Object*)>;

void CopyFields(Component& from, Component& to, const ObjectRemap& remap);

}  // namespace engine
