#pragma once
// Writes designer fields to a JSON object in the form JsonFieldReader reads (tools, saving a
// tree as a prefab file). References are written as paths through `pathOf`, which returns
// an empty optional for objects outside the written tree (those become null).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

namespace engine {

class JsonFieldWriter : public FieldVisitor {
 public:
  using PathOf = std::function<std::optional<std::string>(Object*)>;
  JsonFieldWriter(nlohmann::json& out, PathOf pathOf);

  void Visit(std::string_view name, bool& v) override { Put(name, v); }
  void Visit(std::string_view name, int32_t& v) override { Put(name, v); }
  void Visit(std::string_view name, int64_t& v) override { Put(name, v); }
  void Visit(std::string_view name, float& v) override { Put(name, v); }
  void Visit(std::string_view name, double& v) override { Put(name, v); }
  void Visit(std::string_view name, std::string& v) override { Put(name, v); }
  void Visit(std::string_view name, glm::vec2& v) override { Put(name, nlohmann::json::array({v.x, v.y})); }
  void Visit(std::string_view name, glm::vec3& v) override { Put(name, nlohmann::json::array({v.x, v.y, v.z})); }
  void Visit(std::string_view name, glm::vec4& v) override { Put(name, nlohmann::json::array({v.x, v.y, v.z, v.w})); }
  void Visit(std::string_view name, glm::quat& v) override { Put(name, nlohmann::json::array({v.x, v.y, v.z, v.w})); }
  void Visit(std::string_view name, Color& v) override { Put(name, nlohmann::json::array({v.r, v.g, v.b, v.a})); }
  void VisitEnum(std::string_view name, int& value, std::span<const char* const> names) override;
  void VisitRef(std::string_view name, const RefField& ref) override;
  void VisitAsset(std::string_view name, const AssetField& asset) override;
  size_t BeginList(std::string_view name, size_t currentSize) override;
  void EndList() override;

 private:
  void Put(std::string_view name, nlohmann::json value);
  nlohmann::json& out_;
  PathOf pathOf_;
  std::vector<nlohmann::json*> lists_;
};

}  // namespace engine
