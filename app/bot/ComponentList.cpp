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
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/data/HeroInfoBean.h"
#include "game/data/LevelInfoBean.h"
#include "game/data/Sheet1Bean.h"

namespace {

// The demangler returns a malloc'd buffer, so the pointer frees it with std::free. If demangling
// fails, the mangled name is used as it stands. Only what follows the last "::" is kept:
// "game::LevelCoinItem" becomes "LevelCoinItem".
std::string Demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  // Namespaces add nothing a file can name.
  if (auto colon = text.rfind("::"); colon != std::string::npos) text = text.substr(colon + 2);
  return text;
}

// Returns the text as a JSON string literal, quotes included. Bytes from 0x80 up pass unchanged,
// so UTF-8 text survives. The unsigned cast matters where char is signed: without it those bytes
// would be negative and be escaped as control characters.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else out += c;
  }
  return out + "\"";
}

// Nine significant digits are enough to bring a float back exactly, at the price of output such as
// 0.100000001 for 0.1f. A double is rounded to the same nine digits.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", v);
  return buffer;
}

// Reads n floats lying one after another from v, so callers pass either the first member of a
// vector or a plain array of at least n.
std::string Numbers(const float* v, int n) {
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + Number(v[i]);
  return s + "]";
}

// A fixed-length array: n = 3 gives both minItems 3 and maxItems 3, so a shorter or longer list
// does not match.
std::string VectorSchema(int n) {
  return R"({"type": "array", "items": {"type": "number"}, "minItems": )" + std::to_string(n) +
         R"(, "maxItems": )" + std::to_string(n) + "}";
}

// One designer field: its type as a designer reads it, the JSON Schema of its value in a file,
// the fresh component's value, and the note on it in the source.
struct FieldInfo {
  std::string name;
  // Plain text with a fixed grammar ("ref X", "asset X", "enum {A, B}", "list of X"): Said() takes
  // it apart by these prefixes, so the two must change together.
  std::string type;
  // Like value, this is finished JSON that PrintFields pastes in unquoted; name and type are plain
  // text and are quoted there.
  std::string schema;
  std::string value;  // JSON
};

// Handed to an object's Fields(), which calls back for its fields in turn. Each plain field
// appends one entry; a list lets its element append entries too, then folds them into a single one
// in EndList. Use a new lister for each object, since entries pile up.
class FieldLister : public engine::FieldVisitor {
 public:
  std::vector<FieldInfo> fields;

  void Visit(std::string_view n, bool& v) override { Add(n, "bool", R"({"type": "boolean"})", v ? "true" : "false"); }
  void Visit(std::string_view n, int32_t& v) override { Add(n, "int", R"({"type": "integer"})", std::to_string(v)); }
  void Visit(std::string_view n, int64_t& v) override { Add(n, "int64", R"({"type": "integer"})", std::to_string(v)); }
  void Visit(std::string_view n, float& v) override { Add(n, "float", R"({"type": "number"})", Number(v)); }
  void Visit(std::string_view n, double& v) override { Add(n, "double", R"({"type": "number"})", Number(v)); }
  void Visit(std::string_view n, std::string& v) override { Add(n, "string", R"({"type": "string"})", Quoted(v)); }
  void Visit(std::string_view n, glm::vec2& v) override { Add(n, "vec2", VectorSchema(2), Numbers(&v.x, 2)); }
  void Visit(std::string_view n, glm::vec3& v) override { Add(n, "vec3", VectorSchema(3), Numbers(&v.x, 3)); }
  void Visit(std::string_view n, glm::vec4& v) override { Add(n, "vec4", VectorSchema(4), Numbers(&v.x, 4)); }
  // The members are copied out by name, so the order is x, y, z, w however glm stores them. The
  // schema also takes three numbers because a file may give Euler angles instead.
  void Visit(std::string_view n, glm::quat& v) override {
    const float q[4] = {v.x, v.y, v.z, v.w};
    Add(n, "quat", R"({"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 4})", Numbers(q, 4));
  }
  // Alpha may be left out in both forms a file can use, but the default is written with all four
  // numbers.
  void Visit(std::string_view n, engine::Color& v) override {
    const float c[4] = {v.r, v.g, v.b, v.a};
    Add(n, "color",
        R"({"oneOf": [{"type": "string", "pattern": "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}, )"
        R"({"type": "array", "items": {"type": "number", "minimum": 0, "maximum": 1}, "minItems": 3, "maxItems": 4}]})",
        Numbers(c, 4));
  }
  // The names go into both the type text and the schema. The default is the name at the value's
  // index: with {"Left", "Right"}, 1 gives "Right".
  void VisitEnum(std::string_view n, int& value, std::span<const char* const> names) override {
    std::string text = "enum {", schema = R"({"enum": [)";
    for (size_t i = 0; i < names.size(); ++i) {
      text += (i ? ", " : "") + std::string(names[i]);
      schema += (i ? ", " : "") + Quoted(names[i]);
    }
    // The sign is tested before the cast, which would turn a negative value into a huge index. A
    // value without a name is printed as a bare number.
    bool named = value >= 0 && static_cast<size_t>(value) < names.size();
    Add(n, text + "}", schema + "]}", named ? Quoted(names[static_cast<size_t>(value)]) : std::to_string(value));
  }
  // The default is written as null without reading the reference. A target known to the registry
  // goes by its registered name, the one the listing prints for it; others fall back to the class
  // name.
  void VisitRef(std::string_view n, const engine::RefField& ref) override {
    const char* schema = R"({"type": ["string", "null"], "description": "an object path in this file"})";
    if (ref.wantsGameObject) return Add(n, "ref GameObject", schema, "null");
    const auto* entry = engine::ComponentRegistry::Instance().Find(std::type_index(*ref.type));
    Add(n, "ref " + (entry ? entry->name : Demangled(*ref.type)), schema, "null");
  }
  void VisitAsset(std::string_view n, const engine::AssetField& asset) override {
    Add(n, "asset " + Demangled(*asset.type), R"({"type": ["string", "null"], "description": "an asset address"})", "null");
  }
  // Notes where the element's entries will start and how long the list really is, then answers 1
  // whatever that length, so an empty list still shows its element type.
  size_t BeginList(std::string_view n, size_t size) override {
    // One element is visited to learn the element type; the instance is thrown away after.
    lists_.push_back({std::string(n), fields.size(), size});
    return 1;
  }
  // Closes the innermost open list. With two entries before it and a record element of x and y,
  // entries 2 and 3 become "{x: float, y: float}", the array shrinks back to two, and the list
  // itself becomes entry 2.
  void EndList() override {
    // Copied, not referenced, because pop_back destroys the entry.
    auto [name, at, size] = lists_.back();
    lists_.pop_back();
    // An element that reported no fields is shown as "?", with a schema that accepts anything.
    std::string element = at < fields.size() ? fields[at].type : "?";
    std::string schema = at < fields.size() ? fields[at].schema : "{}";
    // Elements that are records list several members: name them all.
    if (fields.size() > at + 1) {
      // Built by appending: assigning a literal here draws the compiler's false overlap warning.
      element.clear();
      element += '{';
      schema.clear();
      schema += R"({"type": "object", "additionalProperties": false, "properties": {)";
      for (size_t i = at; i < fields.size(); ++i) {
        element += (i > at ? ", " : "") + fields[i].name + ": " + fields[i].type;
        schema += (i > at ? ", " : "") + Quoted(fields[i].name) + ": " + fields[i].schema;
      }
      element += "}";
      schema += "}}";
    }
    // Drops the element's own entries, whose text has been copied by now, so they do not also show
    // as fields of the owner.
    fields.resize(at);
    // An empty list has a true default of []. For a longer one null is printed, since just one
    // element was visited and the contents are not known here.
    Add(name, "list of " + element, R"({"type": "array", "items": )" + schema + "}", size == 0 ? "[]" : "null");
  }

 private:
  void Add(std::string_view name, std::string type, std::string schema, std::string value) {
    fields.push_back({std::string(name), std::move(type), std::move(schema), std::move(value)});
  }
  struct Open {
    std::string name;
    size_t at;
    size_t size;
  };
  // A stack, because a list's element may itself hold lists: the inner one ends first.
  std::vector<Open> lists_;
};

struct Note {
  const char* component;
  const char* field;
  const char* text;
};
// The closing null row keeps the array from being empty when the included file adds no rows;
// Describe steps over it.
constexpr Note kNotes[] = {
#include "app/FieldNotes.inc"
    {nullptr, nullptr, nullptr},
};

// What a value of this type is, in a designer's words.
std::string Said(const std::string& t) {
  // A match at position 0 means "starts with". For enums, 6 characters go from the front and one
  // from the back: "enum {Left, Right}" has 18, so 11 remain, "Left, Right".
  if (t.rfind("ref ", 0) == 0) return "the path, in this file, of an object with a " + t.substr(4);
  if (t.rfind("asset ", 0) == 0) return "the address of a " + t.substr(6) + " asset";
  if (t.rfind("enum ", 0) == 0) return "one of " + t.substr(6, t.size() - 7);
  // Calls itself for the element: "list of float" reads "a list, each a number". A record element
  // matches no case and is returned as written.
  if (t.rfind("list of ", 0) == 0) return "a list, each " + Said(t.substr(8));
  if (t == "bool") return "true or false";
  if (t == "int" || t == "int64") return "a whole number";
  if (t == "float" || t == "double") return "a number";
  if (t == "string") return "a text";
  if (t == "vec2" || t == "vec3" || t == "vec4") return "a list of " + t.substr(3) + " numbers";
  if (t == "quat") return "Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w]";
  if (t == "color") return "a colour, \"#RRGGBB\" or \"#RRGGBBAA\", or [r, g, b(, a)] from 0 to 1";
  return t;
}

// The note on a field in its source, or a line said from its type.
std::string Describe(const std::string& component, const FieldInfo& f) {
  // The null test comes first because comparing a std::string with a null pointer is undefined.
  // The first matching row wins.
  for (const Note& n : kNotes)
    if (n.component && component == n.component && f.name == n.field) return n.text;
  return Said(f.type);
}

// Prints one JSON array; owner is the name that notes are looked up under. The comma goes before
// each entry but the first, so no trailing comma can appear and no fields gives "[]".
void PrintFields(const std::string& owner, const std::vector<FieldInfo>& fields) {
  std::printf("[");
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldInfo& f = fields[i];
    std::printf("%s\n    {\"name\": %s, \"type\": %s, \"default\": %s, \"description\": %s, \"schema\": %s}", i ? "," : "",
                Quoted(f.name).c_str(), Quoted(f.type).c_str(), f.value.c_str(), Quoted(Describe(owner, f)).c_str(),
                f.schema.c_str());
  }
  std::printf("]");
}

// Table rows read by the game's record reader (game/data/JsonUtil): the same kinds of value.
struct RowLister {
  std::vector<FieldInfo> fields;
  void operator()(std::string_view n, bool& v) { fields.push_back({std::string(n), "bool", R"({"type": "boolean"})", v ? "true" : "false"}); }
  void operator()(std::string_view n, int32_t& v) { fields.push_back({std::string(n), "int", R"({"type": "integer"})", std::to_string(v)}); }
  void operator()(std::string_view n, int64_t& v) { fields.push_back({std::string(n), "int64", R"({"type": "integer"})", std::to_string(v)}); }
  void operator()(std::string_view n, float& v) { fields.push_back({std::string(n), "float", R"({"type": "number"})", Number(v)}); }
  void operator()(std::string_view n, double& v) { fields.push_back({std::string(n), "double", R"({"type": "number"})", Number(v)}); }
  void operator()(std::string_view n, std::string& v) { fields.push_back({std::string(n), "string", R"({"type": "string"})", Quoted(v)}); }
  // Catches member types without an overload above, which win when they match exactly. Such a
  // field is still listed, but with a schema that accepts anything.
  template <class T>
  void operator()(std::string_view n, T&) {
    fields.push_back({std::string(n), "value", "{}", "null"});
  }
};

// TRow needs a default constructor, a Fields() that takes a callable, and kTypeName, which is also
// the owner name for notes.
template <class TRow>
void PrintTable(const char* address, bool first) {
  RowLister lister;
  TRow row;
  row.Fields(lister);
  std::printf("%s\n  {\"name\": %s, \"address\": %s, \"fields\": ", first ? "" : ",", Quoted(TRow::kTypeName).c_str(),
              Quoted(address).c_str());
  PrintFields(TRow::kTypeName, lister.fields);
  std::printf("}");
}

}  // namespace

// Entries are sorted by name, so the output does not depend on the order of registration.
int RunListComponents() {
  std::vector<const engine::ComponentRegistry::Entry*> entries;
  for (const auto& e : engine::ComponentRegistry::Instance().All()) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::printf("# %zu components: name, then each designer field and its type, in file order\n", entries.size());
  for (const auto* e : entries) {
    std::unique_ptr<engine::Component> instance = e->make ? e->make() : nullptr;
    FieldLister lister;
    // An entry that cannot make an instance still gets its name line, with no fields under it.
    if (instance) instance->Fields(lister);
    std::printf("%s%s\n", e->name.c_str(), e->isTransform ? " (transform)" : "");
    for (const auto& f : lister.fields) std::printf("  %s: %s\n", f.name.c_str(), f.type.c_str());
  }
  return 0;
}

// Prints one object with three arrays: components, dataAssets and tables. It is written piece by
// piece, so the brackets and commas spread over these calls must stay matched.
int RunListComponentsJson() {
  std::vector<const engine::ComponentRegistry::Entry*> entries;
  for (const auto& e : engine::ComponentRegistry::Instance().All()) entries.push_back(&e);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::printf("{\"components\": [");
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto* e = entries[i];
    std::unique_ptr<engine::Component> instance = e->make ? e->make() : nullptr;
    FieldLister lister;
    if (instance) instance->Fields(lister);
    std::printf("%s\n  {\"name\": %s, \"transform\": %s, \"fields\": ", i ? "," : "", Quoted(e->name).c_str(),
                e->isTransform ? "true" : "false");
    PrintFields(e->name, lister.fields);
    std::printf("}");
  }
  std::printf("],\n\"dataAssets\": [");
  auto names = engine::DataAssetTypes::Names();
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) {
    const auto* type = engine::DataAssetTypes::Find(names[i]);
    std::shared_ptr<engine::DataAsset> asset = type ? type->make() : nullptr;
    FieldLister lister;
    if (asset) asset->Fields(lister);
    std::printf("%s\n  {\"name\": %s, \"fields\": ", i ? "," : "", Quoted(names[i]).c_str());
    PrintFields(names[i], lister.fields);
    std::printf("}");
  }
  std::printf("],\n\"tables\": [");
  // Only the first table passes true; a row added after it must pass false to get its separating
  // comma.
  PrintTable<game::LevelInfoBean>("Tables/LevelInfo.json", true);
  PrintTable<game::HeroInfoBean>("Tables/HeroInfo.json", false);
  PrintTable<game::Sheet1Bean>("Tables/Sheet1.json", false);
  std::printf("]}\n");
  return 0;
}
