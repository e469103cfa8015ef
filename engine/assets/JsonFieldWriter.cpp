/*
 * Builds a JSON object from a component's fields as its visitor runs. Put is the one place values
 * go through: it sets a member by name, or appends to the innermost open list. BeginList and
 * EndList must pair up, or later fields land in the wrong container.
 */
#include "engine/assets/JsonFieldWriter.h"

namespace engine {

JsonFieldWriter::JsonFieldWriter(nlohmann::json& out, PathOf pathOf) : out_(out), pathOf_(std::move(pathOf)) {
  if (!out_.is_object()) out_ = nlohmann::json::object();
}

void JsonFieldWriter::Put(std::string_view name, nlohmann::json value) {
  if (!lists_.empty()) lists_.back()->push_back(std::move(value));
  else out_[std::string(name)] = std::move(value);
}

void JsonFieldWriter::VisitEnum(std::string_view name, int& value, std::span<const char* const> names) {
  if (value >= 0 && static_cast<size_t>(value) < names.size()) Put(name, names[static_cast<size_t>(value)]);
  else Put(name, nullptr);
}

void JsonFieldWriter::VisitRef(std::string_view name, const RefField& ref) {
  std::optional<std::string> path;
  if (ref.current && pathOf_) path = pathOf_(ref.current);
  if (path) Put(name, *path);
  else Put(name, nullptr);
}

void JsonFieldWriter::VisitAsset(std::string_view name, const AssetField& asset) {
  if (asset.address->empty()) Put(name, nullptr);
  else Put(name, *asset.address);
}

size_t JsonFieldWriter::BeginList(std::string_view name, size_t currentSize) {
  Put(name, nlohmann::json::array());
  // Points at the array just stored in its parent. The pointer stays valid because Put adds only
  // to the innermost list, so the parent does not grow while this one is open.
  nlohmann::json* list = lists_.empty() ? &out_[std::string(name)] : &lists_.back()->back();
  lists_.push_back(list);
  return currentSize;
}

void JsonFieldWriter::EndList() {
  if (!lists_.empty()) lists_.pop_back();
}

}  // namespace engine
