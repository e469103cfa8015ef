/*
 * Captures the values a component's JSON supplies while its Fields visitor runs, then sets them on
 * further components with no JSON lookup. Record forwards each call to the reader first and stores
 * the field afterwards; Play walks the stored entries with one cursor, matching names in order. An
 * empty tape plays as complete on a component of plain fields, so Usable() has to be asked before
 * Play.
 */
#include "engine/assets/FieldTape.h"

#include "engine/core/Component.h"

namespace engine {

// Passes every call on to the reader and keeps the values of the members the JSON has.
class FieldTape::Recorder : public ValueVisitor<FieldTape::Recorder> {
 public:
  Recorder(FieldTape& tape, JsonFieldReader& reader, const JsonValue& fields)
      : tape_(tape), reader_(reader), fields_(fields) {}

  void VisitEnum(std::string_view n, int& v, std::span<const char* const> names) override {
    reader_.VisitEnum(n, v, names);
    Keep(n, static_cast<int32_t>(v), true);
  }
  void VisitRef(std::string_view n, const RefField& ref) override {
    // The call still goes to the reader, so this component is read in full although its tape is
    // dropped.
    tape_.usable_ = false;
    reader_.VisitRef(n, ref);
  }
  void VisitAsset(std::string_view n, const AssetField& asset) override {
    tape_.usable_ = false;
    reader_.VisitAsset(n, asset);
  }
  size_t BeginList(std::string_view n, size_t currentSize) override {
    tape_.usable_ = false;
    return reader_.BeginList(n, currentSize);
  }
  void EndList() override { reader_.EndList(); }

  template <class T>
  void VisitValue(std::string_view n, T& v) {
    reader_.Visit(n, v);
    Keep(n, v, false);
  }

 private:
  template <class T>
  void Keep(std::string_view n, const T& v, bool isEnum) {
    // The field is stored as the reader left it: a member of the wrong type was faulted there, and
    // the unchanged value goes on the tape.
    JsonValue present;
    if (tape_.usable_ && JsonMember(fields_, n, present)) tape_.entries_.push_back({std::string(n), isEnum, Value(v)});
  }

  FieldTape& tape_;
  JsonFieldReader& reader_;
  const JsonValue& fields_;
};

// Sets each field the tape holds when the visitor comes to it; a field the tape lacks was
// not in the JSON and keeps its value, as the reader would leave it.
class FieldTape::Player : public ValueVisitor<FieldTape::Player> {
 public:
  explicit Player(const std::vector<Entry>& entries) : entries_(entries) {}
  bool Complete() const { return !broken_ && next_ == entries_.size(); }

  void VisitEnum(std::string_view n, int& v, std::span<const char* const>) override {
    int32_t i = v;
    Take(n, i, true);
    v = i;
  }
  void VisitRef(std::string_view, const RefField&) override { broken_ = true; }
  void VisitAsset(std::string_view, const AssetField&) override { broken_ = true; }
  size_t BeginList(std::string_view, size_t currentSize) override {
    broken_ = true;
    return currentSize;
  }
  void EndList() override {}

  template <class T>
  void VisitValue(std::string_view n, T& v) { Take(n, v, false); }

 private:
  template <class T>
  void Take(std::string_view n, T& v, bool isEnum) {
    // Another name is no error: with entries a and c, asking for a, b, c skips b and then takes c.
    // An entry that is not asked for holds the cursor, so Complete() is false.
    if (broken_ || next_ >= entries_.size() || entries_[next_].name != n) return;
    const Entry& e = entries_[next_];
    const T* value = std::get_if<T>(&e.value);
    // An enum is stored as int32_t, so only the flag tells it from a plain int32_t field.
    if (!value || e.isEnum != isEnum) {
      broken_ = true;
      return;
    }
    v = *value;
    ++next_;
  }

  const std::vector<Entry>& entries_;
  size_t next_ = 0;
  bool broken_ = false;
};

void FieldTape::Record(Component& c, JsonFieldReader& reader, const JsonValue& fields) {
  entries_.clear();
  usable_ = true;
  Recorder recorder(*this, reader, fields);
  c.Fields(recorder);
  if (!usable_) entries_.clear();
}

bool FieldTape::Play(Component& c) const {
  Player player(entries_);
  c.Fields(player);
  return player.Complete();
}

}  // namespace engine
