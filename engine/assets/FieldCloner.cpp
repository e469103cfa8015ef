/*
 * Copies fields from one component to another by visiting both. Recorder stores the source's
 * values in a flat list, and Player hands them out in that order as the target visits its own
 * fields. Field names are ignored, so both sides must visit the same types in the same order.
 */
#include "engine/assets/FieldCloner.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
namespace {

struct AssetValue {
  std::string address;
  std::shared_ptr<Asset> asset;
};
using Value = std::variant<bool, int32_t, int64_t, float, double, std::string, glm::vec2, glm::vec3, glm::vec4,
                           glm::quat, Color, Object*, AssetValue, size_t>;

class Recorder : public ValueVisitor<Recorder> {
 public:
  std::vector<Value> values;
  template <class T>
  void VisitValue(std::string_view, T& v) { values.emplace_back(v); }
  void VisitEnum(std::string_view, int& v, std::span<const char* const>) override { values.emplace_back(int32_t(v)); }
  void VisitRef(std::string_view, const RefField& ref) override { values.emplace_back(ref.current); }
  void VisitAsset(std::string_view, const AssetField& a) override { values.emplace_back(AssetValue{*a.address, *a.asset}); }
  // The length goes in ahead of the elements: a list of 1.5 and 2.5 is recorded as 2, 1.5, 2.5,
  // and Player returns that 2 as the target's length.
  size_t BeginList(std::string_view, size_t n) override {
    values.emplace_back(n);
    return n;
  }
  void EndList() override {}
};

class Player : public ValueVisitor<Player> {
 public:
  Player(std::vector<Value>& values, const ObjectRemap& remap) : values_(values), remap_(remap) {}
  template <class T>
  void VisitValue(std::string_view, T& v) { Take(v); }
  void VisitEnum(std::string_view, int& v, std::span<const char* const>) override {
    // Take matches the stored type exactly, and enums are recorded as int32_t; starting from v
    // keeps the old value if it fails.
    int32_t i = v;
    Take(i);
    v = i;
  }
  void VisitRef(std::string_view, const RefField& ref) override {
    Object* o = nullptr;
    // Null is set as null without calling the remap; with no remap the copy refers to the same
    // object as the source.
    if (Take(o)) ref.Set(o && remap_ ? remap_(o) : o);
  }
  void VisitAsset(std::string_view, const AssetField& a) override {
    AssetValue v;
    if (Take(v)) {
      *a.address = std::move(v.address);
      *a.asset = std::move(v.asset);
    }
  }
  size_t BeginList(std::string_view, size_t n) override {
    Take(n);
    return n;
  }
  void EndList() override {}

 private:
  // Both sides are the same type, so the sequences match; a mismatch stops the copy.
  template <class T>
  bool Take(T& out) {
    // After one mismatch every later take fails too, so the remaining fields keep their values
    // instead of receiving a neighbour's.
    if (broken_ || next_ >= values_.size() || !std::holds_alternative<T>(values_[next_])) {
      broken_ = true;
      return false;
    }
    out = std::move(std::get<T>(values_[next_++]));
    return true;
  }
  std::vector<Value>& values_;
  const ObjectRemap& remap_;
  size_t next_ = 0;
  bool broken_ = false;
};

}  // namespace

void CopyFields(Component& from, Component& to, const ObjectRemap& remap) {
  Recorder r;
  from.Fields(r);
  Player p(r.values, remap);
  to.Fields(p);
}

}  // namespace engine
