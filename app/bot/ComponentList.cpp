// `runner --list-components`: every component the registry knows, with its designer fields and
// their types, read from a fresh instance of each, so the list is always the build's own.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/RunnerOptions.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace {

std::string Demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  // Namespaces add nothing a file can name.
  if (auto colon = text.rfind("::"); colon != std::string::npos) text = text.substr(colon + 2);
  return text;
}

class FieldLister : public engine::FieldVisitor {
 public:
  std::vector<std::pair<std::string, std::string>> fields;

  void Visit(std::string_view n, bool&) override { Add(n, "bool"); }
  void Visit(std::string_view n, int32_t&) override { Add(n, "int"); }
  void Visit(std::string_view n, int64_t&) override { Add(n, "int64"); }
  void Visit(std::string_view n, float&) override { Add(n, "float"); }
  void Visit(std::string_view n, double&) override { Add(n, "double"); }
  void Visit(std::string_view n, std::string&) override { Add(n, "string"); }
  void Visit(std::string_view n, glm::vec2&) override { Add(n, "vec2"); }
  void Visit(std::string_view n, glm::vec3&) override { Add(n, "vec3"); }
  void Visit(std::string_view n, glm::vec4&) override { Add(n, "vec4"); }
  void Visit(std::string_view n, glm::quat&) override { Add(n, "quat"); }
  void Visit(std::string_view n, engine::Color&) override { Add(n, "color"); }
  void VisitEnum(std::string_view n, int&, std::span<const char* const> names) override {
    std::string text = "enum {";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + std::string(names[i]);
    Add(n, text + "}");
  }
  void VisitRef(std::string_view n, const engine::RefField& ref) override {
    if (ref.wantsGameObject) return Add(n, "ref GameObject");
    const auto* entry = engine::ComponentRegistry::Instance().Find(std::type_index(*ref.type));
    Add(n, "ref " + (entry ? entry->name : Demangled(*ref.type)));
  }
  void VisitAsset(std::string_view n, const engine::AssetField& asset) override {
    Add(n, "asset " + Demangled(*asset.type));
  }
  size_t BeginList(std::string_view n, size_t) override {
    // One element is visited to learn the element type; the instance is thrown away after.
    lists_.push_back({std::string(n), fields.size()});
    return 1;
  }
  void EndList() override {
    auto [name, at] = lists_.back();
    lists_.pop_back();
    std::string element = at < fields.size() ? fields[at].second : "?";
    // Elements that are records list several members: name them all.
    if (fields.size() > at + 1) {
      // Built by appending: assigning a literal here draws the compiler's false overlap warning.
      element.clear();
      element += '{';
      for (size_t i = at; i < fields.size(); ++i)
        element += (i > at ? ", " : "") + fields[i].first + ": " + fields[i].second;
      element += "}";
    }
    fields.resize(at);
    Add(name, "list of " + element);
  }

 private:
  void Add(std::string_view name, std::string type) { fields.emplace_back(std::string(name), std::move(type)); }
  std::vector<std::pair<std::string, size_t>> lists_;
};

}  // namespace

int RunListComponents() {
  std::vector<const engine::ComponentRegistry::Entry*> entries;
  for (const auto& e : engine::ComponentRegistry::Instance().All()) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::printf("# %zu components: name, then each designer field and its type, in file order\n", entries.size());
  for (const auto* e : entries) {
    std::unique_ptr<engine::Component> instance = e->make ? e->make() : nullptr;
    FieldLister lister;
    if (instance) instance->Fields(lister);
    std::printf("%s%s\n", e->name.c_str(), e->isTransform ? " (transform)" : "");
    for (const auto& [name, type] : lister.fields) std::printf("  %s: %s\n", name.c_str(), type.c_str());
  }
  return 0;
}
