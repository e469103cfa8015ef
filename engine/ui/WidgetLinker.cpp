/*
 * Fills an owner's widget fields by turning each field name into an object name and searching the
 * tree for it; the owner lists its fields to the visitor that LinkWidgets supplies.
 */
#include "engine/ui/WidgetLinker.h"

namespace engine {

std::string WidgetObjectName(std::string_view field, std::string_view marker, std::string_view replacement) {
  std::string out(field);
  if (marker.empty()) return out;
  size_t at = 0;
  while ((at = out.find(marker, at)) != std::string::npos) {
    out.replace(at, marker.size(), replacement);
    // Stepping past the inserted text keeps a replacement that contains the marker from being
    // matched again without end.
    at += replacement.size();
  }
  return out;
}

Object* FindNamedWidget(GameObject& root, std::string_view name, const WidgetSlot& slot, bool includeInactive) {
  Object* found = nullptr;
  root.Walk(includeInactive, [&](const GameObject& g) {
    // A namesake without the wanted component leaves found null, so the walk goes on to the next.
    if (g.GetName() == name) found = slot.find(const_cast<GameObject&>(g));
    return found == nullptr;
  });
  return found;
}

int LinkWidgets(GameObject& root, WidgetOwner& owner, std::string_view marker, std::string_view replacement) {
  struct Linker : WidgetVisitor {
    GameObject* root;
    std::string_view marker, replacement;
    int linked = 0;
    void Visit(std::string_view name, const WidgetSlot& slot) override {
      if (!marker.empty() && name.find(marker) == std::string_view::npos) return;
      std::string objectName = WidgetObjectName(name, marker, replacement);
      if (Object* o = FindNamedWidget(*root, objectName, slot, true)) {
        slot.assign(slot.field, o);
        ++linked;
      }
    }
  } linker;
  linker.root = &root;
  linker.marker = marker;
  linker.replacement = replacement;
  owner.Widgets(linker);
  return linker.linked;
}

}  // namespace engine
