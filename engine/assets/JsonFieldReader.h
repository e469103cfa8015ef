#pragma once
// Reads designer fields from a JSON object through a type's Fields visitor, checking every value
// against the field's type. Members the JSON lacks keep the field's current value, so the same
// reader applies a fresh component's fields and a nested prefab's overrides.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetFault.h"
#include "engine/assets/JsonText.h"
#include "engine/core/Fields.h"

namespace engine {

// A reference field seen in a file, resolved once the whole file is built.
struct PendingRef {
  RefField ref;
  std::string path;
  AssetFault where;
};

// An asset field seen in a file, filled once the address has loaded.
struct PendingAsset {
  AssetField field;
  std::string address;
  AssetFault where;
};

// The file and object path that faults name. Views: what they see must outlive the reader.
struct FieldSource {
  std::string_view file;
  std::string_view path;
};

class JsonFieldReader : public FieldVisitor {
 public:
  // `where` names the file and object; `prefix` is put before field names ("PlayerCtrl"). The
  // texts are only copied when there is a fault to report: a level builds thousands of readers.
  JsonFieldReader(const JsonValue& fields, FieldSource where, std::string_view prefix,
                  std::vector<AssetFault>& faults);

  // Without a sink, a reference is a fault (data assets cannot name objects).
  void SetRefSink(std::vector<PendingRef>* refs) { refs_ = refs; }
  // Without a sink, asset fields only get their address.
  void SetAssetSink(std::vector<PendingAsset>* assets) { assets_ = assets; }

  // After Fields(): a fault for each member that no field took.
  void ReportUnknownMembers(std::string_view ownerName);

  void Visit(std::string_view name, bool& v) override;
  void Visit(std::string_view name, int32_t& v) override;
  void Visit(std::string_view name, int64_t& v) override;
  void Visit(std::string_view name, float& v) override;
  void Visit(std::string_view name, double& v) override;
  void Visit(std::string_view name, std::string& v) override;
  void Visit(std::string_view name, glm::vec2& v) override;
  void Visit(std::string_view name, glm::vec3& v) override;
  void Visit(std::string_view name, glm::vec4& v) override;
  void Visit(std::string_view name, glm::quat& v) override;
  void Visit(std::string_view name, Color& v) override;
  void VisitEnum(std::string_view name, int& value, std::span<const char* const> names) override;
  void VisitRef(std::string_view name, const RefField& ref) override;
  void VisitAsset(std::string_view name, const AssetField& asset) override;
  size_t BeginList(std::string_view name, size_t currentSize) override;
  void EndList() override;

 private:
  struct ListFrame {
    bool present = false;  // false: the file has no such list
    simdjson::dom::array array;
    simdjson::dom::array::iterator next;
    size_t size = 0;
    std::string label;
    size_t index = 0;
  };
  // The value for this field (a member, or the next list element); false when absent.
  bool Take(std::string_view name, JsonValue& out);
  // A fault naming the file, the object and the field just taken, without a reason yet.
  AssetFault Here() const;
  void Fault(std::string reason);
  template <int N>
  bool ReadFloats(const JsonValue& j, float* out, const char* expected);

  JsonValue fields_;
  FieldSource where_;
  std::string_view prefix_;
  std::vector<AssetFault>& faults_;
  std::vector<PendingRef>* refs_ = nullptr;
  std::vector<PendingAsset>* assets_ = nullptr;
  std::vector<ListFrame> lists_;
  // Member names taken; a component has a handful of fields, so they seldom leave the array.
  std::array<std::string_view, 8> taken_;
  size_t takenCount_ = 0;
  std::vector<std::string_view> takenMore_;
  // The value just taken: a member name, or an index into the innermost list.
  std::string_view lastName_;
  long lastIndex_ = -1;
  std::string Label() const;
};

// Euler angles in degrees (applied Z, X, then Y) to a rotation, as transforms read them.
glm::quat EulerDegreesToQuat(const glm::vec3& degrees);

}  // namespace engine
