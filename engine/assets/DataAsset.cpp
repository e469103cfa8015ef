/*
 * Reads data asset files in two passes over the same field list. ParseDataAsset makes an object of
 * the registered type, fills its fields from the JSON and reports the addresses they name as
 * dependencies. The finish hook visits the fields again and points each asset field at its loaded
 * asset. Registration and parsing share one type table, guarded by a mutex because parsing can run
 * on worker threads.
 */
#include "engine/assets/DataAsset.h"

#include <deque>
#include <mutex>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct TypeTable {
  std::mutex mutex;
  // Find hands out pointers that outlive its lock; push_back on a deque leaves existing elements
  // in place, where a vector could move them.
  std::deque<DataAssetTypes::Entry> entries;
};
TypeTable& Types() {
  static TypeTable t;
  return t;
}

// Fills the asset fields of a data asset from the loader once their addresses have loaded.
class AssetFieldLinker : public ValueVisitor<AssetFieldLinker> {
 public:
  AssetFieldLinker(AssetLoader& loader, const std::string& file, std::vector<AssetFault>& faults)
      : loader_(loader), file_(file), faults_(faults) {}
  template <class T>
  void VisitValue(std::string_view, T&) {}
  void VisitEnum(std::string_view, int&, std::span<const char* const>) override {}
  void VisitRef(std::string_view, const RefField&) override {}
  void VisitAsset(std::string_view name, const AssetField& a) override {
    // An empty address names no asset: the field is left alone and no fault is raised.
    if (a.address->empty()) return;
    *a.asset = loader_.CachedAs(*a.address, *a.type, a.accepts);
    // Null also when the asset did load but is neither of the field's type nor convertible to it.
    if (!*a.asset)
      faults_.push_back({file_, {}, std::string(name), "asset '" + *a.address + "' is not a " + TypeDisplayName(*a.type)});
  }
  // Keeps the length the parse gave the list, so its elements are visited as they stand.
  size_t BeginList(std::string_view, size_t n) override { return n; }
  void EndList() override {}

 private:
  AssetLoader& loader_;
  const std::string& file_;
  std::vector<AssetFault>& faults_;
};

void ParseDataAsset(const ParseInput& in, ParseOutput& out) {
  AssetFault fault;
  auto doc = JsonDocument::Parse(in.bytes, in.address, fault);
  if (!doc) return out.faults.push_back(fault);
  JsonValue j = doc->Root();
  const char* shape = "a data asset is an object {\"type\": \"TypeName\", \"fields\": {...}}";
  if (!j.is_object()) return out.Fail(in.address, shape);
  // Does not return on a stray member, so a file with two of them gets two faults and its fields
  // are still checked.
  for (auto [key, value] : AsObject(j))
    if (key != "type" && key != "fields") out.Fail(in.address, std::string("unknown member; ") + shape, {}, std::string(key));
  JsonValue type;
  if (!JsonMember(j, "type", type) || !type.is_string())
    return out.Fail(in.address, std::string("missing its type; ") + shape, {}, "type");
  std::string typeName{std::string_view(type)};
  const auto* entry = DataAssetTypes::Find(typeName);
  if (!entry) {
    std::string known;
    for (const auto& n : DataAssetTypes::Names()) known += (known.empty() ? "" : ", ") + n;
    if (known.empty()) known = "none registered";
    return out.Fail(in.address, "unknown data asset type '" + typeName + "' (known: " + known + ")", {}, "type");
  }
  auto asset = entry->make();
  // Optional: without it the asset keeps the values it was made with.
  JsonValue fields;
  bool hasFields = JsonMember(j, "fields", fields);
  if (hasFields && !fields.is_object())
    return out.Fail(in.address, std::string("expected an object of field values, got ") + JsonTypeName(fields), {}, "fields");
  if (hasFields) {
    std::vector<PendingAsset> assets;
    JsonFieldReader reader(fields, {in.address, {}}, {}, out.faults);
    reader.SetAssetSink(&assets);
    asset->Fields(reader);
    reader.ReportUnknownMembers(entry->name);
    // As dependencies they are loaded before the finish hook looks them up; each carries the place
    // that named it, for fault messages.
    for (auto& a : assets) out.dependencies.push_back({a.address, false, a.where});
  }
  out.asset = std::move(asset);
}

[[maybe_unused]] const bool kDataKind = AssetKinds::Register({
    .name = "Data",
    .extensions = {".asset"},
    .parse = ParseDataAsset,
    .prepare = {},
    .finish =
        [](Asset& a, AssetContext& c) {
          AssetFieldLinker linker(c.loader, c.address, c.faults);
          static_cast<DataAsset&>(a).Fields(linker);
        },
});

}  // namespace

bool DataAssetTypes::Add(Entry e) {
  auto& t = Types();
  // One lock covers both the check and the insertion, so two threads cannot both add the same
  // name.
  std::lock_guard lock(t.mutex);
  for (const auto& x : t.entries)
    if (x.name == e.name) {
      Log::Error("assets", "data asset type '", e.name, "' registered twice");
      return false;
    }
  t.entries.push_back(std::move(e));
  return true;
}

const DataAssetTypes::Entry* DataAssetTypes::Find(std::string_view name) {
  auto& t = Types();
  std::lock_guard lock(t.mutex);
  for (const auto& x : t.entries)
    if (x.name == name) return &x;
  return nullptr;
}

std::vector<std::string> DataAssetTypes::Names() {
  auto& t = Types();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  for (const auto& x : t.entries) out.push_back(x.name);
  return out;
}

}  // namespace engine
